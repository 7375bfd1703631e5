// The service worker: every file of one version of the site kept together, so that after one
// visit the game loads and plays with no network, and a new version replaces the old one whole
// at a later visit, never a mix of two. scripts/web-precache.py writes the version (made from
// every file's bytes) and the list of files into the built copy of this file.

const VERSION = "@KF_VERSION@";
const FILES = ["@KF_FILES@"];
const CACHE = `kotonohafuda-${VERSION}`;
// Which version's files each open page was served. A page is served its own version's files to
// its end, even when a newer worker takes over while it is open (a browser may hand a page to
// the new worker when its navigation meets the new one's activation); so this record is kept
// apart from every version's own cache, where every worker can read it.
const PAGES = 'kotonohafuda:pages';

// A new version is kept whole before it takes over: a file that cannot be fetched fails the
// install, and the old version goes on serving.
self.addEventListener('install', (event) => {
    event.waitUntil(
        caches.open(CACHE).then((cache) =>
            cache.addAll(['./', ...FILES].map((name) => new Request(name, { cache: 'reload' })))),
    );
});

const pageRecord = (clientId) => new Request(`kotonohafuda-page/${encodeURIComponent(clientId)}`);

// Once this version is in charge, the versions no open page uses go, and so do the records of
// pages that are closed. No skipWaiting, no claim: a page open now keeps the files it has; the
// next visit takes the new version.
self.addEventListener('activate', (event) => {
    event.waitUntil((async () => {
        const open = new Set((await self.clients.matchAll({ includeUncontrolled: true, type: 'window' }))
            .map((client) => pageRecord(client.id).url));
        const records = await caches.open(PAGES);
        const inUse = new Set([CACHE]);
        for (const record of await records.keys()) {
            if (open.has(record.url)) inUse.add(await (await records.match(record)).text());
            else await records.delete(record);
        }
        for (const name of await caches.keys()) {
            if (name.startsWith('kotonohafuda-') && !inUse.has(name)) await caches.delete(name);
        }
    })());
});

// A file from the cache of the version the asking page was served (this version for a new
// page); anything else, or a file the cache lost, from the network.
async function respond(event) {
    const records = await caches.open(PAGES);
    let version = CACHE;
    if (event.request.mode === 'navigate') {
        if (event.resultingClientId) {
            await records.put(pageRecord(event.resultingClientId), new Response(CACHE));
        }
    } else if (event.clientId) {
        const record = await records.match(pageRecord(event.clientId));
        if (record) version = await record.text();
    }
    if (await caches.has(version)) {
        const kept = await (await caches.open(version)).match(event.request, { ignoreSearch: true });
        if (kept) return kept;
    }
    return fetch(event.request);
}

self.addEventListener('fetch', (event) => {
    if (event.request.method !== 'GET') return;
    event.respondWith(respond(event));
});
