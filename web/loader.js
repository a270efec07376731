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

  if (!served) {
    ScatrixPage.dataFile = '/embedded/material.dat';
    StartModule();
    return;
  }
  ScatrixPage.dataFile = '/site/material.dat';
  fetch('material.dat', {cache: 'no-cache'})
    .then(function (response) { return response.ok ? response.arrayBuffer() : null; })
    .catch(function () { return null; })
    .then(function (bytes) {
      if (bytes) {
        Module.preRun.push(function () {
          Module.FS.mkdir('/site');
          Module.FS.writeFile('/site/material.dat', new Uint8Array(bytes));
        });
      }
      StartModule();
    });
})();
