// The service worker: every file of one version of the site kept together, so that after one
// visit the game loads and plays with no network, and a new version replaces the old one whole
// at a later visit, never a mix of two. scripts/web-precache.py writes the version (made from
// every file's bytes) and the list of files into the built copy of this file.

const VERSION = "@KF_VERSION@";
const FILES = ["@KF_FILES@"];
const CACHE = `kotonohafuda-${VERSION}`;

// A new version is kept whole before it takes over: a file that cannot be fetched fails the
// install, and the old version goes on serving.
self.addEventListener('install', (event) => {
    event.waitUntil(
        caches.open(CACHE).then((cache) =>
            cache.addAll(['./', ...FILES].map((name) => new Request(name, { cache: 'reload' })))),
    );
});

// Once this version is in charge, every other version's cache goes. A page already open keeps
// the files it has; the next visit takes the new version (no skipWaiting, no claim: a page
// never runs two versions' files).
self.addEventListener('activate', (event) => {
    event.waitUntil(
        caches.keys().then((names) => Promise.all(
            names.filter((name) => name.startsWith('kotonohafuda-') && name !== CACHE)
                .map((name) => caches.delete(name)))),
    );
});

// This version's files from the cache first; anything else (or a file the cache lost) from the
// network.
self.addEventListener('fetch', (event) => {
    if (event.request.method !== 'GET') return;
    event.respondWith(
        caches.open(CACHE)
            .then((cache) => cache.match(event.request, { ignoreSearch: true }))
            .then((kept) => kept || fetch(event.request)),
    );
});
