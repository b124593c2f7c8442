// Keeps the page's files for use offline once it was served over http: each
// request is answered from the cache when there, else from the network.
const kCache = 'customizer-page';
const kFiles = ['index.html', 'page.js', 'style.css', 'favicon.svg', 'manifest.webmanifest',
                'customizer.js', 'customizer-simd.js'];

self.addEventListener('install', (event) => {
  event.waitUntil(caches.open(kCache).then((cache) => cache.addAll(kFiles)));
});

self.addEventListener('fetch', (event) => {
  event.respondWith(caches.match(event.request).then((kept) => kept ?? fetch(event.request)));
});
