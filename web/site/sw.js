// The service worker: every file of one version of the site kept together, so that after one
// visit the game loads and plays with no network, and a new version replaces the old one whole
// at a later visit, never a mix of two. scripts/web-precache.py writes the version (made from
// every file's bytes) and the list of files, each with the SHA-256 of its bytes, into the built
// copy of this file.
//
// The cache helps and never hinders: whatever the browser's storage refuses, or a host does
// that the cache cannot use, the page is served (from this version's cache where it has the
// file, else from the network) and the game runs as it does without a worker.

const VERSION = "@KF_VERSION@";
const FILES = ["@KF_FILES@"];
// Several copies of the site may share an origin (a release and a preview in two folders, say):
// each names its caches after its own scope, and a worker touches no cache of another.
const OWN = `kotonohafuda ${self.registration.scope}`;
const CACHE = `${OWN} ${VERSION}`;
// Which version's files each open page was served. A page is served its own version's files to
// its end, even when a newer worker takes over while it is open (a browser may hand a page to
// the new worker when its navigation meets the new one's activation); so this record is kept
// apart from every version's own cache, where every worker of this copy can read it.
const PAGES = `${OWN} pages`;
// A page becomes a client the worker can see only once its document has begun to load: for its
// first minute a page's record is kept whether or not the worker sees it.
const LOADING_MS = 60 * 1000;

// The page at the folder's own address is index.html.
const ENTRIES = [['./', FILES.find(([name]) => name === 'index.html')?.[1]], ...FILES];

async function sha256(bytes) {
    const digest = new Uint8Array(await crypto.subtle.digest('SHA-256', bytes));
    return Array.from(digest, (b) => b.toString(16).padStart(2, '0')).join('');
}

// One file of this version, fetched from the host and checked against the build's hash: a host
// half-way through a deploy serves files of two versions, and a mix must never be kept as one.
// A file the host reached by a redirect (several hosts send …/index.html to …/) is kept as a
// plain response of its bytes under the name asked for: a browser refuses a redirected response
// as a page.
async function fetchChecked([name, hash]) {
    const response = await fetch(new Request(name, { cache: 'reload' }));
    if (!response.ok) throw new Error(`${name}: the host answered ${response.status}`);
    const kept = response.redirected ? null : response.clone();
    const bytes = await response.arrayBuffer();
    if ((await sha256(bytes)) !== hash) throw new Error(`${name}: not this version's file`);
    if (kept) return [name, kept];
    // The bytes are as decoded: the host's encoding and length are no longer theirs.
    const headers = new Headers(response.headers);
    headers.delete('content-encoding');
    headers.delete('content-length');
    return [name, new Response(bytes, { status: response.status, statusText: response.statusText, headers })];
}

// A new version is kept whole before it takes over: a file that cannot be fetched, or that is
// not this version's, fails the install before anything is kept, and the old version goes on
// serving. A cache the storage refuses to fill is not left half full.
self.addEventListener('install', (event) => {
    event.waitUntil((async () => {
        const files = await Promise.all(ENTRIES.map(fetchChecked));
        try {
            const cache = await caches.open(CACHE);
            for (const [name, response] of files) await cache.put(name, response);
        } catch (error) {
            await caches.delete(CACHE).catch(() => {});
            throw error;
        }
    })());
});

const pageRecord = (clientId) => new Request(`kotonohafuda-page/${encodeURIComponent(clientId)}`);

// Forgets the pages that have gone, and gives the versions the others were served.
async function pagesInUse() {
    const open = new Set((await self.clients.matchAll({ includeUncontrolled: true, type: 'window' }))
        .map((client) => pageRecord(client.id).url));
    const records = await caches.open(PAGES);
    const inUse = new Set();
    for (const key of await records.keys()) {
        const record = await (await records.match(key))?.json().catch(() => null);
        if (record && (open.has(key.url) || Date.now() - record.at < LOADING_MS)) inUse.add(record.cache);
        else await records.delete(key);
    }
    return inUse;
}

// Once this version is in charge, this copy's versions no open page uses go, and so do the
// records of pages that have gone. No skipWaiting, no claim: a page open now keeps the files it
// has; the next visit takes the new version.
self.addEventListener('activate', (event) => {
    event.waitUntil((async () => {
        const inUse = await pagesInUse();
        for (const name of await caches.keys()) {
            if (name.startsWith(`${OWN} `) && name !== PAGES && name !== CACHE && !inUse.has(name)) {
                await caches.delete(name);
            }
        }
    })());
});

// The version the page that asks was served; this version for a page that has no record.
async function versionOf(clientId) {
    if (!clientId) return CACHE;
    const record = await caches.match(pageRecord(clientId), { cacheName: PAGES });
    return (await record?.json())?.cache ?? CACHE;
}

// A file from the cache of the version the asking page was served (this version for a new
// page); anything else, a file the cache lost, or a cache the browser's storage fails to read,
// from the network. A page served from the cache is recorded as this version's.
async function respond(event) {
    const { request } = event;
    const navigation = request.mode === 'navigate';
    let kept;
    try {
        const version = navigation ? CACHE : await versionOf(event.clientId);
        kept = await caches.match(request, { cacheName: version, ignoreSearch: true });
    } catch {
        kept = undefined;
    }
    if (!kept) return fetch(request);
    if (navigation && event.resultingClientId) {
        // The page's own requests may come as soon as it has its document: it waits for its
        // record, but never fails for want of one (a full quota, say).
        try {
            const records = await caches.open(PAGES);
            await records.put(pageRecord(event.resultingClientId),
                new Response(JSON.stringify({ cache: CACHE, at: Date.now() }), { headers: { 'Content-Type': 'application/json' } }));
        } catch {
            // served all the same, as this version's
        }
    }
    return kept;
}

self.addEventListener('fetch', (event) => {
    if (event.request.method !== 'GET') return;
    const answer = respond(event);
    event.respondWith(answer);
    // After each navigation the records of pages that have gone are forgotten, so that they
    // stay as few as the pages open (and those of the last minute), at an origin's root too.
    if (event.request.mode === 'navigate') event.waitUntil(answer.then(pagesInUse).catch(() => {}));
});
