// The site's service worker: it keeps a copy of every file of the site, so that a page visited
// once opens and runs again when the server cannot be reached. The build writes the list of the
// files and the name of their cache, made from their contents (make_service_worker.py): a site
// that changes gives a new worker, which fills a cache of its own and deletes the others of the
// site when it takes over.
'use strict';

const kCache = 'scatrix-@VERSION@';
const kFiles = ['@FILES@'];
// Asked for from the server first, so that a replaced data file takes effect; the copy answers
// when the server does not.
const kServerFirst = ['material.dat'];

self.addEventListener('install', function (event) {
  event.waitUntil(caches.open(kCache)
    .then(function (cache) {
      return cache.addAll(kFiles.map(function (name) {
        return new Request(name, {cache: 'reload'});
      }));
    })
    .then(function () { return self.skipWaiting(); }));
});

self.addEventListener('activate', function (event) {
  event.waitUntil(caches.keys()
    .then(function (names) {
      return Promise.all(names.filter(function (name) {
        return name.startsWith('scatrix-') && name !== kCache;
      }).map(function (name) { return caches.delete(name); }));
    })
    .then(function () { return self.clients.claim(); }));
});

// The name of the site's file that a request asks for (the site's folder itself is its
// index.html), or null for anything else.
function SiteFile(request) {
  if (request.method !== 'GET' || !request.url.startsWith(self.registration.scope)) return null;
  const folder = new URL(self.registration.scope).pathname;
  const name = new URL(request.url).pathname.slice(folder.length) || 'index.html';
  return kFiles.includes(name) ? name : null;
}

function Copy(name) {
  return caches.open(kCache).then(function (cache) { return cache.match(name); });
}

self.addEventListener('fetch', function (event) {
  const name = SiteFile(event.request);
  if (!name) return;
  if (kServerFirst.includes(name)) {
    event.respondWith(fetch(event.request).then(function (response) {
      if (response.ok) {
        const kept = response.clone();
        event.waitUntil(caches.open(kCache).then(function (cache) {
          return cache.put(name, kept);
        }));
      }
      return response;
    }, function () {
      return Copy(name).then(function (copy) { return copy || Response.error(); });
    }));
    return;
  }
  event.respondWith(Copy(name).then(function (copy) { return copy || fetch(event.request); }));
});
