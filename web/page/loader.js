// Starts the module. Served, the page reads the site's material.dat (so a school can replace
// it); opened from a folder (file://), where a page may read no file, it uses the copy built
// into the module.
'use strict';

(function () {
  const served = window.location.protocol === 'http:' || window.location.protocol === 'https:';
  var Module = {
    preRun: [],
    print: function (text) { console.log(text); },
    printErr: function (text) { console.error(text); },
    // A module that stops on an error cannot go on: the page says so instead of a dead form.
    onAbort: function (what) { ScatrixPage.ShowStopped(String(what)); },
  };
  window.Module = Module;

  function StartModule() {
    const script = document.createElement('script');
    script.src = 'scatrix.js';
    document.body.appendChild(script);
  }

  // Served, the page can be installed as an app (its web app manifest), and the site's service
  // worker keeps its files for the page to open again without the server. Browsers allow a
  // service worker only where the page is served over https or from this machine (elsewhere
  // there is no navigator.serviceWorker); from a folder the page has neither, and asks for no
  // file it may not read.
  function MakeInstallable() {
    if (!served) return;
    const manifest = document.createElement('link');
    manifest.rel = 'manifest';
    manifest.href = 'manifest.webmanifest';
    document.head.appendChild(manifest);
    if (!('serviceWorker' in navigator)) return;
    window.addEventListener('load', function () {
      navigator.serviceWorker.register('service_worker.js').catch(function (error) {
        console.warn('No offline copy of the page: ' + error.message);
      });
    });
  }
  MakeInstallable();

  // answer: -1 once the file is in place; else the HTTP status of a refusal, or 0 for none.
  if (!served) {
    ScatrixPage.dataFile = {path: '/embedded/material.dat', address: '/embedded/material.dat',
                            answer: -1};
    StartModule();
    return;
  }
  const address = new URL('material.dat', window.location.href).href;
  ScatrixPage.dataFile = {path: '/site/material.dat', address: address, answer: 0};
  fetch(address, {cache: 'no-cache'})
    .then(function (response) {
      if (response.ok) return response.arrayBuffer();
      ScatrixPage.dataFile.answer = response.status;
      return null;
    })
    .catch(function () { return null; })
    .then(function (bytes) {
      if (bytes) {
        ScatrixPage.dataFile.answer = -1;
        Module.preRun.push(function () {
          Module.FS.mkdir('/site');
          Module.FS.writeFile('/site/material.dat', new Uint8Array(bytes));
        });
      }
      StartModule();
    });
})();
