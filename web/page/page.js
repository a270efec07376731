// The page's side of the browser edition. It builds the controls the module describes, shows
// what the module draws and writes, and queues every click and edit for the module's event pump.
// The module calls the methods of ScatrixPage below, all from its bridge (web/page_bridge.cpp).
// Nothing here calls into the module: a run may be suspended inside the pump at any moment, and
// a call into a suspended module corrupts its memory. The module takes the queue when it pumps.
'use strict';

var ScatrixPage = (function () {
  const params = new URLSearchParams(window.location.search);

  // Japanese unless ?lang=en, or the browser's language is not Japanese (?lang=ja forces it).
  function Language() {
    const asked = params.get('lang');
    if (asked === 'en' || asked === 'ja') return asked;
    const browser = (navigator.languages && navigator.languages[0]) || navigator.language || '';
    return browser.toLowerCase().startsWith('ja') ? 'ja' : 'en';
  }
  const language = Language();
  document.documentElement.lang = language;

  // Words of the page around the form (loading, the end); the form's own captions and messages
  // come from the module.
  const kWords = {
    ja: {loading: '読み込み中…', ended: 'シミュレーションを終了しました。',
         stopped: 'エラーのためシミュレーションが止まりました。',
         again: 'もう一度始める', ok: 'OK',
         repeats: function (n) { return '（' + n + ' 回）'; },
         copied: 'コピーしました：', copyThis: 'コピーしてください：',
         heading: 'Scatrix：診断用Ｘ線のモンテカルロシミュレーション',
         description: 'Ｘ線管から出た光子の一つひとつを水ファントムの中までモンテカルロ法で追い、' +
                      '光電効果と干渉性・非干渉性散乱を描いて数える、診断用Ｘ線の物理を学ぶ' +
                      'シミュレータです。'},
    en: {loading: 'Loading…', ended: 'The simulator has ended.',
         stopped: 'The simulator stopped on an error.',
         again: 'Start again', ok: 'OK',
         repeats: function (n) { return '(' + n + ' times)'; },
         copied: 'Copied to the clipboard:', copyThis: 'Copy this link:',
         heading: 'Scatrix: a Monte Carlo simulation of diagnostic X-rays',
         description: 'A teaching simulator of diagnostic X-ray physics: single photons from an ' +
                      'X-ray tube followed by the Monte Carlo method into a slab of water, ' +
                      'their photoelectric absorptions and coherent and incoherent scatterings ' +
                      'drawn and counted.'},
  }[language];
  // The page's heading, for assistive technology (the form shows none), and its description.
  document.getElementById('heading').textContent = kWords.heading;
  document.querySelector('meta[name=description]').content = kWords.description;

  // The window's words in the page's language, looked up by their Japanese source texts.
  const catalogue = (typeof ScatrixTranslations !== 'undefined' &&
                     ScatrixTranslations[language] && ScatrixTranslations[language].Form2) || {};
  function Words(text) {
    if (!text || language === 'ja') return text;
    return Object.prototype.hasOwnProperty.call(catalogue, text) ? catalogue[text] : text;
  }

  const form = document.getElementById('Form2');
  const stage = document.getElementById('stage');
  const notice = document.getElementById('notice');
  notice.textContent = kWords.loading;

  // The event queue: {kind, slot, text}, the kinds numbered by the module (event_kinds.js).
  const Kind = ScatrixEventKind;
  const queue = [];
  let wake = null;
  function Post(event) {
    queue.push(event);
    if (wake) {
      const w = wake;
      wake = null;
      w();
    }
  }
  let current = null;

  // A yield that returns as soon as the browser has run what is due (input, a frame): a message
  // to ourselves, not a timer, which the browser would clamp to several milliseconds.
  const channel = new MessageChannel();
  const resumes = [];
  channel.port1.onmessage = function () {
    const resume = resumes.shift();
    if (resume) resume();
  };

  // Canvas contexts of the three pictures and a scratch canvas per picture for text.
  const pictures = [];
  function Picture(n) {
    return pictures[n];
  }

  // The caption of each picture, which names its canvas.
  const kPictureCaptions = {1: 'Label1_0', 2: 'Label2_0', 3: 'Label29'};

  // Adds an element's id to an attribute that lists ids (aria-labelledby, aria-describedby).
  function AddReference(element, attribute, id) {
    const ids = (element.getAttribute(attribute) || '').split(' ').filter(Boolean);
    element.setAttribute(attribute, ids.concat(id).join(' '));
  }

  // Orders the form's controls in the document as Tab goes through `chain`: a control that comes
  // before the one it follows in the chain moves to just after it. Each control first keeps its
  // place in the stack as a z-index, so that no pixel changes.
  function OrderByTabChain(chain) {
    Array.from(form.children).forEach(function (control, i) { control.style.zIndex = i + 1; });
    let previous = null;
    for (const name of chain) {
      const control = document.getElementById(name).closest('#Form2 > *');
      if (previous && (previous.compareDocumentPosition(control) &
                       Node.DOCUMENT_POSITION_PRECEDING)) {
        previous.after(control);
      }
      previous = control;
    }
  }
  let tabChain = [];

  // A field shorter than a tap target (24 pixels) with no other control within 24 pixels above
  // it takes the taps of the room above it: it grows upwards to 24 pixels, its text where it was
  // (the room is padding), and a frame in its old box shows the box as the form has it.
  function GrowTapTargets() {
    const kTarget = 24;
    const Box = function (e) {
      return {left: e.offsetLeft, top: e.offsetTop, right: e.offsetLeft + e.offsetWidth,
              bottom: e.offsetTop + e.offsetHeight};
    };
    const controls = Array.from(form.querySelectorAll('.field, .command, .check'));
    for (const field of form.querySelectorAll('.field')) {
      const box = Box(field);
      const grow = kTarget - (box.bottom - box.top);
      const clear = controls.every(function (other) {
        const b = Box(other);
        return other === field || b.bottom <= box.top - kTarget || b.top >= box.top ||
               b.right <= box.left || b.left >= box.right;
      });
      if (grow <= 0 || !clear) continue;
      const frame = document.createElement('div');
      frame.className = 'field-frame';
      Css(frame, box.left, box.top, box.right - box.left, box.bottom - box.top);
      field.before(frame);
      field.classList.add('grown');
      Css(field, box.left, box.top - grow, 0, kTarget);
      field.style.paddingTop = grow + 'px';
    }
  }

  function Css(element, left, top, width, height) {
    element.style.left = left + 'px';
    element.style.top = top + 'px';
    if (width > 0) element.style.width = width + 'px';
    if (height > 0) element.style.height = height + 'px';
  }

  // The one report box. The same text again counts up in it, another takes its place; OK or
  // Escape closes it and gives the focus back to where it was when the box took it.
  const report = document.getElementById('report');
  const reportText = document.getElementById('report-text');
  const reportRepeats = document.getElementById('report-repeats');
  const reportOk = document.getElementById('report-ok');
  reportOk.textContent = kWords.ok;
  let repeats = 0;
  let focusBefore = null;
  function CloseReport() {
    if (report.hidden) return;
    const focused = report.contains(document.activeElement);
    report.hidden = true;
    if (!focused) return;
    if (focusBefore && focusBefore !== document.body && focusBefore.isConnected) {
      focusBefore.focus();
    } else {
      document.activeElement.blur();
    }
  }
  // Over the middle of the form's top, within the viewport.
  function PlaceReport() {
    const room = document.documentElement.clientWidth;
    const width = report.offsetWidth;
    const left = (form.getBoundingClientRect().width - width) / 2;
    report.style.left = Math.max(8, Math.min(left, room - 8 - width)) + 'px';
  }
  reportOk.addEventListener('click', CloseReport);
  document.addEventListener('keydown', function (event) {
    if (event.key === 'Escape' && !report.hidden) {
      event.preventDefault();
      CloseReport();
    }
  });

  // The scale that fits a form of w x h CSS pixels into the viewport: 1, or below when it is
  // smaller. The room is the layout viewport's, which the page's viewport setting makes the
  // screen's width on a phone or a tablet; innerWidth there grows with content wider than the
  // screen, and the visual viewport shrinks while the user zooms in.
  function FitScale(w, h) {
    const room = document.documentElement;
    return Math.min(1, room.clientWidth / w, room.clientHeight / h);
  }

  // The CSS pixels the form takes from top to bottom, the bar below it included.
  function FormHeight() {
    return form.offsetHeight + (bar ? bar.offsetHeight : 0);
  }

  // Device pixels per window pixel of the pictures, fixed when the module starts: the screen's
  // device pixels per CSS pixel times the form's fit, so that each canvas pixel is one device
  // pixel and no line of one pixel drops out of a form scaled down.
  let pictureRatio = 1;

  // Scales the whole form down to fit a viewport smaller than it. A canvas shown at other than
  // its own pixels (after a resize, or another zoom) is scaled smoothly rather than by dropping
  // rows and columns.
  function Fit() {
    const w = form.offsetWidth, h = FormHeight();
    if (!w || !h) return;
    const scale = FitScale(w, h);
    stage.style.transform = scale < 1 ? 'scale(' + scale + ')' : '';
    stage.style.width = w + 'px';
    stage.style.height = h + 'px';
    const ratio = window.devicePixelRatio || 1;
    const exact = Math.abs(scale * ratio - pictureRatio) < 1e-9;
    for (const p of pictures) {
      if (!p) continue;
      p.canvas.style.imageRendering = exact ? 'pixelated' : 'auto';
      // Each canvas pixel on a device pixel: the canvas moved by less than a device pixel to
      // where one begins.
      p.canvas.style.transform = '';
      if (!exact || form.hidden) continue;
      const box = p.canvas.getBoundingClientRect();
      const shift = function (v) { return (Math.round(v * ratio) - v * ratio) / pictureRatio; };
      p.canvas.style.transform =
          'translate(' + shift(box.left) + 'px, ' + shift(box.top) + 'px)';
    }
    if (!report.hidden) PlaceReport();
  }
  window.addEventListener('resize', Fit);

  // The bar below the form: the pictures and the results offered as downloads (made by the
  // module, which the buttons ask through the queue), and the link to the set-up the fields
  // hold, made here from the controls' texts.
  let bar = null;
  let linkNote = null;
  let linkBox = null;
  const setupSettings = [];  // {name, control}: the address's setting and the control of it
  function BarButton(id, caption, onClick) {
    const button = document.createElement('button');
    button.type = 'button';
    button.id = id;
    button.className = 'command';
    button.textContent = Words(caption);
    button.addEventListener('click', onClick);
    bar.appendChild(button);
  }
  // The address of this page with the set-up of its controls and its language.
  function SetupLink() {
    const query = new URLSearchParams();
    for (const setting of setupSettings) {
      const control = document.getElementById(setting.control);
      query.append(setting.name, control.type === 'checkbox' ? (control.checked ? '1' : '0')
                                                             : control.value);
    }
    query.append('lang', language);
    return window.location.href.split(/[?#]/)[0] + '?' + query.toString();
  }
  // The link shown selected in its box, to copy, and copied to the clipboard where the browser
  // lets the page write there.
  function ShowSetupLink() {
    const link = SetupLink();
    linkNote.textContent = kWords.copyThis;
    linkBox.value = link;
    linkBox.hidden = false;
    linkBox.focus();
    linkBox.select();
    if (!navigator.clipboard || !navigator.clipboard.writeText) return;
    navigator.clipboard.writeText(link).then(function () {
      if (linkBox.value === link) linkNote.textContent = kWords.copied;
    }, function () {});
  }
  function Download(name, blob) {
    const anchor = document.createElement('a');
    anchor.href = URL.createObjectURL(blob);
    anchor.download = name;
    anchor.hidden = true;
    document.body.appendChild(anchor);
    anchor.click();
    anchor.remove();
    setTimeout(function () { URL.revokeObjectURL(anchor.href); }, 60000);
  }

  // A notice in place of the form, and of a report over it.
  function ShowNotice(text, withReload) {
    report.hidden = true;
    notice.textContent = text;
    if (withReload) {
      const button = document.createElement('button');
      button.id = 'Reload';
      button.textContent = kWords.again;
      button.addEventListener('click', function () { window.location.reload(); });
      notice.appendChild(document.createElement('br'));
      notice.appendChild(button);
    }
    notice.hidden = false;
  }

  const api = {
    language: language,
    // The pictures' device pixels per window pixel (kept to 0.25 .. 4), which the module asks
    // for once, when the form has its size and its bar and before it draws.
    PictureRatio() {
      // The form's size needs a layout, which a hidden form does not have.
      const hidden = form.hidden;
      form.hidden = false;
      const w = form.offsetWidth, h = FormHeight();
      form.hidden = hidden;
      const ratio = (window.devicePixelRatio || 1) * (w && h ? FitScale(w, h) : 1);
      pictureRatio = Math.min(4, Math.max(0.25, ratio));
      return pictureRatio;
    },
    clock: params.get('clock'),
    running: 0,
    // The pictures' device pixels per window pixel, the deepest nesting of runs seen, the most
    // bytes of the module's save area that one yield took and of its stack in use at a yield
    // (for the tests).
    get pictureRatio() { return pictureRatio; },
    deepestRun: 0,
    saveAreaBytes: 0,
    stackBytes: 0,

    // The methods: the module calls them all but ShowStopped (the loader calls that one).
    SetTitle(text) {
      document.title = text;
    },
    SetSize(widthPx, heightPx) {
      form.style.width = widthPx + 'px';
      form.style.height = heightPx + 'px';
    },
    // One control of the layout table (positions in pixels).
    AddControl(row) {
      row.caption = Words(row.caption);
      row.tooltip = Words(row.tooltip);
      let element;
      const font = row.pixels ? row.pixels + 'px ' + row.face : '';
      if (row.kind === 'title' || row.kind === 'legend' || row.kind === 'label') {
        element = document.createElement('div');
        element.className = row.kind;
        element.textContent = row.caption;
        element.style.color = row.colour;
        const boxed = row.kind !== 'label';
        Css(element, row.left, row.top, boxed ? row.width : 0, boxed ? row.height : 0);
      } else if (row.kind === 'field') {
        element = document.createElement('input');
        element.type = 'text';
        element.className = 'field';
        element.style.color = row.colour;
        element.spellcheck = false;
        element.autocomplete = 'off';
        const slot = Number(row.name.slice(4));
        element.addEventListener('input', function () {
          Post({kind: Kind.Edit, slot: slot, text: element.value});
        });
        Css(element, row.left, row.top, row.width, row.height);
      } else if (row.kind === 'check') {
        element = document.createElement('label');
        element.className = 'check';
        const box = document.createElement('input');
        box.type = 'checkbox';
        box.id = row.name;
        const slot = Number(row.name.slice(5));
        box.addEventListener('change', function () {
          Post({kind: Kind.Check, slot: slot, text: box.checked ? '1' : '0'});
        });
        element.appendChild(box);
        if (row.caption) element.appendChild(document.createTextNode(row.caption));
        Css(element, row.left, row.top, row.width, row.height);
        if (row.tooltip) element.title = row.tooltip;
        element.style.font = font;
        form.appendChild(element);
        return;
      } else if (row.kind === 'button') {
        element = document.createElement('button');
        element.className = 'command';
        element.textContent = row.caption;
        const kinds = {Command1: Kind.Start, Command3: Kind.Clear, Command2: Kind.Exit};
        element.addEventListener('click', function () {
          Post({kind: kinds[row.name], slot: 0, text: ''});
        });
        Css(element, row.left, row.top, row.width, row.height);
      } else if (row.kind === 'line') {
        // A 2-pixel line of the panel frame between two ends.
        element = document.createElement('div');
        element.className = 'line';
        const x1 = row.left, y1 = row.top, x2 = row.width, y2 = row.height;
        const length = Math.hypot(x2 - x1, y2 - y1);
        element.style.width = length + 'px';
        element.style.background = row.colour;
        element.style.transform = 'rotate(' + Math.atan2(y2 - y1, x2 - x1) + 'rad)';
        Css(element, x1, y1 - 1, 0, 0);
      } else if (row.kind === 'icon') {
        // The window's phantom-fill picture (drawn by the window's toolkit into the site).
        element = document.createElement('img');
        element.className = 'icon';
        element.src = 'phantom_fill.png';
        // It shows what the check box beside it does, which the box's own name says.
        element.alt = '';
        element.setAttribute('aria-hidden', 'true');
        Css(element, row.left, row.top, row.width, row.height);
      }
      element.id = row.name;
      if (font) element.style.font = font;
      if (row.tooltip) element.title = row.tooltip;
      form.appendChild(element);
    },
    // Moves a caption so that it ends `gap` pixels before its field (English captions, longer
    // than the Japanese ones, would run into the field).
    EndCaptionAt(captionName, fieldName, gap) {
      const caption = document.getElementById(captionName);
      const field = document.getElementById(fieldName);
      // The caption's width needs a layout, which a hidden form does not have.
      const hidden = form.hidden;
      form.hidden = false;
      const width = caption.offsetWidth;
      const end = field.offsetLeft - gap;
      form.hidden = hidden;
      caption.style.left = (end - width) + 'px';
    },
    // Tab goes through `chain` in its order (the document's, once the form is shown); the
    // fields outside it take a click only.
    SetTabChain(chain) {
      for (const field of form.querySelectorAll('.field')) field.tabIndex = -1;
      for (const name of chain) document.getElementById(name).removeAttribute('tabindex');
      tabChain = chain;
    },
    LabelField(fieldName, captionName) {
      AddReference(document.getElementById(fieldName), 'aria-labelledby', captionName);
    },
    DescribeField(fieldName, unitName) {
      AddReference(document.getElementById(fieldName), 'aria-describedby', unitName);
    },
    // The bar below the form, with the captions of its buttons.
    AddSaveBar(pictures, results, link) {
      bar = document.createElement('div');
      bar.id = 'savebar';
      bar.style.width = form.style.width;
      BarButton('SavePictures', pictures, function () {
        Post({kind: Kind.SavePictures, slot: 0, text: ''});
      });
      BarButton('SaveResults', results, function () {
        Post({kind: Kind.SaveResults, slot: 0, text: ''});
      });
      BarButton('SetupLink', link, ShowSetupLink);
      linkNote = document.createElement('span');
      linkNote.id = 'setup-link-note';
      linkNote.setAttribute('role', 'status');
      linkBox = document.createElement('input');
      linkBox.id = 'setup-link';
      linkBox.readOnly = true;
      linkBox.hidden = true;
      linkBox.spellcheck = false;
      linkBox.setAttribute('aria-labelledby', 'SetupLink');
      bar.appendChild(linkNote);
      bar.appendChild(linkBox);
      form.insertAdjacentElement('afterend', bar);
    },
    AddSetupSetting(name, control) {
      setupSettings.push({name: name, control: control});
    },
    // The last of the settings of that name in the address, or null.
    AddressSetting(name) {
      const all = params.getAll(name);
      return all.length ? all[all.length - 1] : null;
    },
    // The pictures (RGBA bytes in the module's memory, copied at once) offered as a PNG.
    SavePicture(buffer, offset, width, height, name) {
      const canvas = document.createElement('canvas');
      canvas.width = width;
      canvas.height = height;
      const bytes = new Uint8ClampedArray(buffer, offset, width * height * 4);
      canvas.getContext('2d').putImageData(new ImageData(bytes, width, height), 0, 0);
      canvas.toBlob(function (png) { Download(name, png); }, 'image/png');
    },
    SaveText(name, type, text) {
      Download(name, new Blob([text], {type: type + ';charset=utf-8'}));
    },
    // A picture: the outer box in window pixels with its 2-pixel sunken border, the canvas
    // inside it of the raster's size.
    AddPicture(n, left, top, width, height, border, deviceWidth, deviceHeight, scale, background,
               textColour, font) {
      const frame = document.createElement('div');
      frame.className = 'picture';
      Css(frame, left, top, width, height);
      const inner = document.createElement('div');
      inner.className = 'picture-inner';
      frame.appendChild(inner);
      const canvas = document.createElement('canvas');
      canvas.id = 'Picture' + n;
      canvas.width = deviceWidth;
      canvas.height = deviceHeight;
      // As many CSS pixels as make the canvas's own pixels on the screen.
      canvas.style.width = deviceWidth / scale + 'px';
      canvas.style.height = deviceHeight / scale + 'px';
      canvas.style.background = background;
      canvas.setAttribute('role', 'img');
      canvas.setAttribute('aria-labelledby', kPictureCaptions[n]);
      inner.appendChild(canvas);
      form.appendChild(frame);
      const scratch = document.createElement('canvas');
      scratch.width = canvas.width;
      scratch.height = canvas.height;
      pictures[n] = {
        canvas: canvas,
        context: canvas.getContext('2d', {alpha: false}),
        scratch: scratch.getContext('2d', {alpha: false, willReadFrequently: true}),
        font: font,
        textColour: textColour,
        scale: scale,
      };
    },
    // Shows the raster image (RGBA bytes in the module's memory) on picture n.
    Present(n, buffer, offset) {
      const p = Picture(n);
      const w = p.canvas.width, h = p.canvas.height;
      const bytes = new Uint8ClampedArray(buffer, offset, w * h * 4);
      p.context.putImageData(new ImageData(bytes, w, h), 0, 0);
    },
    // Text glyphs drawn by the browser into the raster image (RGBA bytes in the module's
    // memory), top-left corner at window pixel (x, y) of the drawing area. Only the box the text
    // can cover goes through the scratch canvas.
    DrawText(n, buffer, offset, x, y, text) {
      const p = Picture(n);
      const w = p.canvas.width, h = p.canvas.height, k = p.scale;
      const c = p.scratch;
      c.setTransform(1, 0, 0, 1, 0, 0);
      c.font = p.font;
      const metrics = c.measureText(text);
      const ascent = Math.round(metrics.fontBoundingBoxAscent);
      const left = Math.max(0, Math.floor((x - 4) * k));
      const top = Math.max(0, Math.floor((y - 4) * k));
      const right = Math.min(w, Math.ceil((x + metrics.width + 8) * k));
      const bottom = Math.min(h, Math.ceil((y + ascent + metrics.fontBoundingBoxDescent + 8) * k));
      if (right <= left || bottom <= top) return;
      const heap = new Uint8ClampedArray(buffer, offset, w * h * 4);
      c.putImageData(new ImageData(heap, w, h), 0, 0, left, top, right - left, bottom - top);
      c.setTransform(k, 0, 0, k, 0, 0);
      c.fillStyle = p.textColour;
      c.textBaseline = 'alphabetic';
      c.fillText(text, x, y + ascent);
      c.setTransform(1, 0, 0, 1, 0, 0);
      const box = c.getImageData(left, top, right - left, bottom - top).data;
      const rowBytes = (right - left) * 4;
      for (let row = top; row < bottom; ++row) {
        heap.set(box.subarray((row - top) * rowBytes, (row - top + 1) * rowBytes),
                 (row * w + left) * 4);
      }
    },
    SetField(slot, text) {
      document.getElementById('Text' + slot).value = text;
    },
    SetChecked(slot, checked) {
      document.getElementById('Check' + slot).checked = checked;
    },
    // A message that does not hold the run up: shown over the form until dismissed.
    Report(text) {
      repeats = !report.hidden && reportText.textContent === text ? repeats + 1 : 1;
      reportText.textContent = text;
      reportRepeats.textContent = kWords.repeats(repeats);
      reportRepeats.hidden = repeats < 2;
      if (!report.contains(document.activeElement)) focusBefore = document.activeElement;
      report.hidden = false;
      PlaceReport();
      reportOk.focus();
    },
    ShowForm() {
      api.readyAt = performance.now();
      notice.hidden = true;
      form.hidden = false;
      GrowTapTargets();
      OrderByTabChain(tabChain);
      Fit();
      document.body.dataset.state = 'ready';
    },
    // Load refused the data file (or the page's settings): the reason, and no form.
    ShowRefusal(text) {
      form.hidden = true;
      ShowNotice(text, false);
      notice.className = 'refusal';
      document.body.dataset.state = 'refused';
    },
    ShowStopped(what) {
      form.hidden = true;
      ShowNotice(kWords.stopped + '\n' + what, true);
      document.body.dataset.state = 'stopped';
    },
    // Exit: the form goes, the page says the simulator has ended and offers a reload.
    ShowEnded() {
      form.hidden = true;
      ShowNotice(kWords.ended, true);
      document.body.dataset.state = 'ended';
    },
    HideForm() {
      form.hidden = true;
    },
    NoteStack(bytes) {
      api.stackBytes = Math.max(api.stackBytes, bytes);
    },
    NoteSaveArea(bytes) {
      api.saveAreaBytes = Math.max(api.saveAreaBytes, bytes);
    },
    RunDepth(depth) {
      api.running = depth;
      api.deepestRun = Math.max(api.deepestRun, depth);
      document.body.dataset.running = String(depth);
    },
    // The next queued event, or null.
    TakeEvent() {
      current = queue.shift() || null;
      return current;
    },
    CurrentText() {
      return current ? current.text : '';
    },
    WaitForEvent() {
      if (queue.length) return Promise.resolve();
      return new Promise(function (resolve) { wake = resolve; });
    },
    // Two hops through the message channel: the browser moves the timers that fell due while
    // the module ran into its queues during the first hop, and runs them before the second.
    YieldToBrowser() {
      return new Promise(function (resolve) {
        resumes.push(function () {
          resumes.push(resolve);
          channel.port2.postMessage(0);
        });
        channel.port2.postMessage(0);
      });
    },
    Sleep(ms) {
      return new Promise(function (resolve) { setTimeout(resolve, ms); });
    },
  };
  return api;
})();
