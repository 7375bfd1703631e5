// The site's service worker (web/site/sw.js, given its files and version by
// scripts/web-precache.py as the build does) in a browser of the test's own: one origin's cache
// storage, its pages, a host serving small sites from folders of the test's own, a clock, and
// the worker's install, activate and fetch events as a browser dispatches them.
// Run by ctest: node --test ServiceWorkerTest.mjs (KF_PYTHON: the python to run the build's step)

import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import { appendFileSync, copyFileSync, mkdirSync, mkdtempSync, readFileSync, rmSync, writeFileSync } from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { after, test } from 'node:test';
import { fileURLToPath } from 'node:url';

const repo = path.resolve(path.dirname(fileURLToPath(import.meta.url)), '../..');
const python = process.env.KF_PYTHON || 'python3';
const origin = 'http://127.0.0.1:8000';

// A rejected promise nobody caught would be an error in the browser's console.
const uncaught = [];
process.on('unhandledRejection', (reason) => uncaught.push(reason));

const scratch = mkdtempSync(path.join(os.tmpdir(), 'kf-sw-test-'));
after(() => rmSync(scratch, { recursive: true, force: true }));
let built = 0;

// A small site as the build makes it: its files, `mark` in each, the worker made by the
// build's own step, and the hosts' _headers beside them where asked.
function buildSite(mark, { headers = false } = {}) {
    const folder = path.join(scratch, `site${built++}`);
    mkdirSync(path.join(folder, 'js'), { recursive: true });
    writeFileSync(path.join(folder, 'index.html'), `<!doctype html><title>${mark}</title>\n`);
    writeFileSync(path.join(folder, 'style.css'), `/* ${mark} */\n`);
    writeFileSync(path.join(folder, 'js/main.js'), `// ${mark}\n`);
    if (headers) writeFileSync(path.join(folder, '_headers'), '/*\n  X-Content-Type-Options: nosniff\n');
    copyFileSync(path.join(repo, 'web/site/sw.js'), path.join(folder, 'sw.js'));
    execFileSync(python, [path.join(repo, 'scripts/web-precache.py'), folder], { stdio: 'ignore' });
    return folder;
}

// ---- the host: folders served under paths of the origin; up or gone ----

class Host {
    constructor() {
        this.folders = new Map(); // path prefix ("/a/") → folder
        this.redirects = new Map(); // path → the path a redirect sends it to
        this.up = true;
        this.asked = [];
    }
    serve(prefix, folder) {
        this.folders.set(prefix, folder);
    }
    file(pathname) {
        const prefix = [...this.folders.keys()].filter((p) => pathname.startsWith(p)).sort((a, b) => b.length - a.length)[0];
        if (prefix === undefined) return null;
        const name = pathname.slice(prefix.length) || 'index.html';
        // A host serves neither its own configuration nor what is not there.
        if (name === '_headers') return null;
        try {
            return readFileSync(path.join(this.folders.get(prefix), name));
        } catch {
            return null;
        }
    }
    // As a browser's fetch: a redirect followed (the response says it was redirected) unless
    // the request asks for it as it is, as a navigation does.
    async fetch(input) {
        const request = input instanceof Request ? input : new Request(input);
        if (!this.up) throw new TypeError('Failed to fetch');
        let { pathname } = new URL(request.url);
        this.asked.push(pathname);
        let redirected = false;
        if (this.redirects.has(pathname)) {
            if (request.redirect === 'manual') return new Response(null, { status: 301, headers: { Location: this.redirects.get(pathname) } });
            pathname = this.redirects.get(pathname);
            redirected = true;
        }
        const body = this.file(pathname);
        const response = body ? new Response(body, { headers: { 'Content-Type': 'text/plain' } }) : new Response('not found', { status: 404 });
        if (redirected) Object.defineProperty(response, 'redirected', { value: true });
        return response;
    }
}

// ---- the origin's cache storage, with a quota, and storage that may fail altogether ----

const quotaExceeded = () => new DOMException('The quota has been exceeded.', 'QuotaExceededError');

class FakeCache {
    constructor(storage) {
        this.storage = storage;
        this.entries = new Map(); // url → { bytes, status, headers, redirected }
    }
    async put(request, response) {
        this.storage.check();
        if (response.bodyUsed) throw new TypeError('the response body is already used');
        const bytes = new Uint8Array(await response.arrayBuffer());
        if (this.storage.used() + bytes.length > this.storage.quota) throw quotaExceeded();
        this.entries.set(request.url, { bytes, status: response.status, headers: [...response.headers], redirected: response.redirected });
    }
    // All or nothing, as browsers keep them.
    async addAll(requests) {
        this.storage.check();
        const responses = await Promise.all(requests.map((r) => this.storage.fetch(r)));
        if (responses.some((r) => !r.ok)) throw new TypeError('a file could not be fetched');
        const bodies = await Promise.all(responses.map(async (r) => new Uint8Array(await r.clone().arrayBuffer())));
        if (this.storage.used() + bodies.reduce((n, b) => n + b.length, 0) > this.storage.quota) throw quotaExceeded();
        for (const [i, r] of responses.entries()) await this.put(requests[i], r);
    }
    async match(request, { ignoreSearch = false } = {}) {
        this.storage.check();
        const url = new URL(request.url);
        if (ignoreSearch) url.search = '';
        const entry = this.entries.get(url.href);
        if (!entry) return undefined;
        const response = new Response(entry.bytes, { status: entry.status, headers: entry.headers });
        if (entry.redirected) Object.defineProperty(response, 'redirected', { value: true });
        return response;
    }
    async keys() {
        this.storage.check();
        return [...this.entries.keys()].map((url) => new Request(url));
    }
    async delete(request) {
        this.storage.check();
        return this.entries.delete(request.url);
    }
}

class Storage {
    constructor(fetch) {
        this.fetch = fetch;
        this.caches = new Map();
        this.quota = Infinity;
        this.failing = false;
    }
    check() {
        if (this.failing) throw new DOMException('The storage failed.', 'UnknownError');
    }
    used() {
        let bytes = 0;
        for (const cache of this.caches.values()) for (const e of cache.entries.values()) bytes += e.bytes.length;
        return bytes;
    }
    // The CacheStorage a worker at `base` sees: relative names are its own.
    seenFrom(base) {
        const storage = this;
        const absolute = (r) => (typeof r === 'string' ? new Request(new URL(r, base)) : r);
        const wrap = (cache) => ({
            put: (r, response) => cache.put(absolute(r), response),
            addAll: (requests) => cache.addAll(requests.map(absolute)),
            match: (r, o) => cache.match(absolute(r), o),
            keys: () => cache.keys(),
            delete: (r) => cache.delete(absolute(r)),
        });
        return {
            async open(name) {
                storage.check();
                if (!storage.caches.has(name)) storage.caches.set(name, new FakeCache(storage));
                return wrap(storage.caches.get(name));
            },
            async has(name) {
                storage.check();
                return storage.caches.has(name);
            },
            async keys() {
                storage.check();
                return [...storage.caches.keys()];
            },
            async delete(name) {
                storage.check();
                return storage.caches.delete(name);
            },
            async match(r, { cacheName, ...options } = {}) {
                storage.check();
                const names = cacheName === undefined ? [...storage.caches.keys()] : [cacheName];
                for (const name of names) {
                    const found = await storage.caches.get(name)?.match(absolute(r), options);
                    if (found) return found;
                }
                return undefined;
            },
        };
    }
}

// ---- the browser: one origin, its registrations, pages and clock ----

class Browser {
    constructor() {
        this.host = new Host();
        this.storage = new Storage((r) => this.host.fetch(r));
        this.clock = { now: 1_000_000 };
        this.clients = new Map(); // id → { id, url, type }
        this.registrations = new Map(); // scope → { scope, active, waiting, installing }
        this.nextClient = 1;
    }

    // The worker at `scope` as the browser runs it: its script from the host, with this
    // browser's globals.
    load(scope, script) {
        const registration = this.registrations.get(scope);
        const handlers = {};
        const browser = this;
        const base = new URL('sw.js', scope).href;
        const self = {
            registration,
            addEventListener: (type, handler) => (handlers[type] = handler),
            clients: {
                async matchAll() {
                    return [...browser.clients.values()].filter((c) => c.ready);
                },
                async get(id) {
                    const c = browser.clients.get(id);
                    return c?.ready ? c : undefined;
                },
            },
        };
        class WorkerRequest extends Request {
            constructor(input, init) {
                super(typeof input === 'string' ? new URL(input, base).href : input, init);
            }
        }
        const date = { now: () => browser.clock.now };
        const run = new Function('self', 'caches', 'fetch', 'Request', 'Date', 'crypto', script);
        run(self, this.storage.seenFrom(base), (r) => this.host.fetch(r), WorkerRequest, date, globalThis.crypto);
        return { script, handlers };
    }

    // An extendable event: settles once everything it was given to wait for has.
    static async dispatch(handler, event) {
        const waits = [];
        let answer = null;
        handler?.({
            ...event,
            waitUntil: (p) => waits.push(p),
            respondWith: (p) => (answer = p),
        });
        const response = answer === null ? null : await answer;
        await Promise.all(waits);
        return response;
    }

    // Registers (or updates) the worker at `scope`, as a page's register('sw.js') does: a new
    // script is installed; it takes charge at once where none is, else it waits. Gives whether
    // the install succeeded.
    async register(scope) {
        const registration = this.registrations.get(scope) ?? { scope, active: null, waiting: null, installing: null };
        this.registrations.set(scope, registration);
        const script = this.host.file(new URL('sw.js', scope).pathname)?.toString();
        assert.ok(script, `a worker at ${scope}`);
        if ([registration.active, registration.waiting].some((w) => w?.script === script)) return true;
        const worker = this.load(scope, script);
        registration.installing = worker;
        try {
            await Browser.dispatch(worker.handlers.install, {});
        } catch {
            return false;
        } finally {
            registration.installing = null;
        }
        registration.waiting = worker;
        if (!registration.active) await this.activate(scope);
        return true;
    }

    // The waiting worker at `scope` takes charge (no page of the copy open, or a navigation
    // meeting the moment).
    async activate(scope) {
        const registration = this.registrations.get(scope);
        const worker = registration.waiting;
        registration.waiting = null;
        registration.active = worker;
        await Browser.dispatch(worker.handlers.activate, {});
    }

    workerFor(url) {
        const scope = [...this.registrations.keys()].filter((s) => url.startsWith(s)).sort((a, b) => b.length - a.length)[0];
        return scope === undefined ? null : this.registrations.get(scope).active;
    }

    // One request through the worker in charge of `url`, or the host where none is.
    async request(request, event) {
        const worker = this.workerFor(request.url);
        const response = worker ? await Browser.dispatch(worker.handlers.fetch, { request, ...event }) : null;
        return response ?? (await this.host.fetch(request));
    }

    // Opens a page at `url` (relative to the origin); it becomes a client once it has begun to
    // load, unless `loading`. A browser takes no redirected response as a page.
    async open(url, { loading = false } = {}) {
        const request = new Request(new URL(url, origin), { redirect: 'manual' });
        Object.defineProperty(request, 'mode', { value: 'navigate' });
        const id = `client-${this.nextClient++}`;
        const response = await this.request(request, { clientId: '', resultingClientId: id });
        assert.equal(response.redirected, false, `${url}: a redirected response as a page`);
        assert.equal(response.status, 200, `${url}: the page`);
        const client = { id, url: request.url, type: 'window', ready: false };
        this.clients.set(id, client);
        const browser = this;
        const page = {
            text: await response.text(),
            ready() {
                client.ready = true;
            },
            // A file the page asks for, relative to it: its text.
            async get(name) {
                const r = await browser.request(new Request(new URL(name, request.url)), { clientId: id, resultingClientId: '' });
                assert.equal(r.status, 200, `${name} for ${url}`);
                return await r.text();
            },
            close() {
                browser.clients.delete(id);
            },
        };
        if (!loading) page.ready();
        return page;
    }

    cacheNames() {
        return [...this.storage.caches.keys()];
    }

    records() {
        return [...this.storage.caches].filter(([name]) => name.endsWith(' pages'))
            .reduce((n, [, cache]) => n + cache.entries.size, 0);
    }
}

const fileOf = (folder, name) => readFileSync(path.join(folder, name), 'utf8');

// What a page shows of its version: its document's and its style sheet's marks.
async function versionsSeen(page) {
    return [page.text.match(/<title>(.*)<\/title>/)[1], (await page.get('style.css')).match(/\/\* (.*) \*\//)[1]];
}

test('each copy of the site on one origin keeps its own offline cache, and each new version replaces only its own copy\'s', async () => {
    const browser = new Browser();
    browser.host.serve('/a/', buildSite('release'));
    const preview = buildSite('preview');
    browser.host.serve('/b/', preview);

    assert.ok(await browser.register(`${origin}/a/`));
    (await browser.open('/a/')).close();
    assert.ok(await browser.register(`${origin}/b/`));
    (await browser.open('/b/')).close();
    (await browser.open('/b/')).close();
    // The preview's next version, taken at a later visit.
    browser.clock.now += 120_000;
    appendFileSync(path.join(preview, 'style.css'), '/* and more */\n');
    copyFileSync(path.join(repo, 'web/site/sw.js'), path.join(preview, 'sw.js'));
    execFileSync(python, [path.join(repo, 'scripts/web-precache.py'), preview], { stdio: 'ignore' });
    assert.ok(await browser.register(`${origin}/b/`));
    await browser.activate(`${origin}/b/`);

    browser.host.up = false;
    assert.deepEqual(await versionsSeen(await browser.open('/a/')), ['release', 'release']);
    assert.deepEqual(await versionsSeen(await browser.open('/b/')), ['preview', 'preview']);
    assert.equal((await (await browser.open('/b/')).get('style.css')).includes('and more'), true);
    // Two copies, one version each, and each copy's page records.
    assert.equal(browser.cacheNames().filter((n) => n.includes(`${origin}/a/`)).length, 2);
    assert.equal(browser.cacheNames().filter((n) => n.includes(`${origin}/b/`)).length, 2);
    assert.deepEqual(uncaught, []);
});

test('whatever the storage refuses, every page is served: from this version\'s cache where it has the file, else from the host', async () => {
    for (const { fault, hostUp } of [
        // A nearly full quota: nothing more can be kept, but the cache still reads.
        { fault: (storage) => (storage.quota = storage.used()), hostUp: false },
        // Storage that fails at every call.
        { fault: (storage) => (storage.failing = true), hostUp: true },
    ]) {
        const browser = new Browser();
        const site = buildSite('one');
        browser.host.serve('/', site);
        assert.ok(await browser.register(`${origin}/`));
        (await browser.open('/')).close();
        fault(browser.storage);
        browser.host.up = hostUp;
        for (let visit = 0; visit < 2; ++visit) {
            const page = await browser.open(visit ? '/index.html' : '/');
            assert.equal(page.text, fileOf(site, 'index.html'));
            assert.equal(await page.get('js/main.js'), fileOf(site, 'js/main.js'));
            page.close();
        }
    }
    assert.deepEqual(uncaught, []);
});

test('a version the storage cannot keep whole is not kept at all, and the host serves the game', async () => {
    const browser = new Browser();
    const site = buildSite('one');
    browser.host.serve('/', site);
    browser.storage.quota = 40; // room for a file or two of the version, not for all
    assert.equal(await browser.register(`${origin}/`), false);
    assert.deepEqual(browser.cacheNames(), []);
    const page = await browser.open('/');
    assert.equal(page.text, fileOf(site, 'index.html'));
    assert.deepEqual(uncaught, []);
});

test('a host that redirects: index.html sent to its folder is kept as a plain page; a file sent to something else fails the install', async () => {
    const browser = new Browser();
    const site = buildSite('one');
    browser.host.serve('/', site);
    browser.host.redirects.set('/index.html', '/');
    assert.ok(await browser.register(`${origin}/`));
    for (const hostUp of [true, false]) {
        browser.host.up = hostUp;
        for (const url of ['/', '/index.html', '/index.html?from=bookmark']) {
            const page = await browser.open(url);
            assert.equal(page.text, fileOf(site, 'index.html'), url);
            page.close();
        }
    }

    const elsewhere = new Browser();
    elsewhere.host.serve('/', buildSite('one'));
    elsewhere.host.serve('/login/', buildSite('a login page'));
    elsewhere.host.redirects.set('/style.css', '/login/');
    assert.equal(await elsewhere.register(`${origin}/`), false, 'style.css is not this version\'s');
    assert.deepEqual(uncaught, []);
});

test('a deploy in progress never becomes a version: the old one goes on serving until the whole new one is there', async () => {
    const browser = new Browser();
    const one = buildSite('one');
    const two = buildSite('two');
    browser.host.serve('/', one);
    assert.ok(await browser.register(`${origin}/`));
    (await browser.open('/')).close();

    // The host half-way: the new worker and page, the old style sheet and script.
    copyFileSync(path.join(two, 'sw.js'), path.join(one, 'sw.js'));
    copyFileSync(path.join(two, 'index.html'), path.join(one, 'index.html'));
    assert.equal(await browser.register(`${origin}/`), false);
    assert.deepEqual(await versionsSeen(await browser.open('/')), ['one', 'one']);

    browser.host.serve('/', two);
    assert.ok(await browser.register(`${origin}/`));
    await browser.activate(`${origin}/`);
    assert.deepEqual(await versionsSeen(await browser.open('/')), ['two', 'two']);
    assert.deepEqual(uncaught, []);
});

test('the install asks the host for every file of its version and nothing the hosts keep to themselves', async () => {
    const browser = new Browser();
    browser.host.serve('/a/', buildSite('one', { headers: true }));
    assert.ok(await browser.register(`${origin}/a/`));
    assert.deepEqual(browser.host.asked.sort(), ['/a/', '/a/index.html', '/a/js/main.js', '/a/style.css']);
});

test('a page whose load meets a new version\'s activation keeps its own version to its end, and that version goes once no page uses it', async () => {
    const browser = new Browser();
    const site = buildSite('one');
    browser.host.serve('/', site);
    assert.ok(await browser.register(`${origin}/`));
    (await browser.open('/')).close();

    browser.host.serve('/', buildSite('two'));
    assert.ok(await browser.register(`${origin}/`));
    // The old worker serves the page; the new one takes charge before the page is a client.
    const page = await browser.open('/', { loading: true });
    await browser.activate(`${origin}/`);
    page.ready();
    browser.clock.now += 10_000;
    assert.deepEqual(await versionsSeen(page), ['one', 'one']);
    const later = await browser.open('/');
    assert.deepEqual(await versionsSeen(later), ['two', 'two']);
    assert.deepEqual(await versionsSeen(page), ['one', 'one'], 'to its end');

    later.close();
    page.close();
    browser.clock.now += 120_000;
    browser.host.serve('/', buildSite('three'));
    assert.ok(await browser.register(`${origin}/`));
    await browser.activate(`${origin}/`);
    assert.equal(browser.cacheNames().filter((n) => !n.endsWith(' pages')).length, 1, 'the version in charge alone');
    assert.deepEqual(uncaught, []);
});

test('the records of pages stay as few as the pages open, wherever the site is', async () => {
    // Another page of the origin, which is no page of the game's.
    const blog = path.join(scratch, 'blog');
    mkdirSync(blog);
    writeFileSync(path.join(blog, 'post.html'), '<!doctype html><title>a post</title>\n');
    for (const scope of ['/', '/kotonohafuda/']) {
        const browser = new Browser();
        browser.host.serve(scope, buildSite('one'));
        browser.host.serve('/blog/', blog);
        assert.ok(await browser.register(`${origin}${scope}`));
        const open = await browser.open(scope);
        // Reloads, a second apart, then a while later.
        let page = await browser.open(scope);
        for (let reload = 0; reload < 6; ++reload) {
            browser.clock.now += 1000;
            page.close();
            page = await browser.open(scope);
        }
        browser.clock.now += 120_000;
        page.close();
        page = await browser.open(scope);
        assert.equal(browser.records(), 2, `${scope}: the tab left open, and the page now`);
        for (let visit = 0; visit < 5; ++visit) (await browser.open('/blog/post.html')).close();
        assert.equal(browser.records(), 2, `${scope}: only the game's pages`);
        page.close();
        open.close();
    }
    assert.deepEqual(uncaught, []);
});
