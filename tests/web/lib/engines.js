// One thin adapter per browser engine, so that every scenario is written once. A session is
// one browser with a profile of its own; it finds controls by their role and accessible name
// (Puppeteer's ARIA queries in Chromium and Firefox, WebDriver's computed role and label in
// WebKitGTK) and records the console's errors. Every wait is bounded.
import assert from 'node:assert/strict';
import { spawn } from 'node:child_process';
import { existsSync, mkdtempSync, rmSync } from 'node:fs';
import { createServer } from 'node:net';
import os from 'node:os';
import path from 'node:path';
import puppeteer from 'puppeteer-core';
import { By, Capabilities, Key, WebDriver } from 'selenium-webdriver';
import { Executor, HttpClient } from 'selenium-webdriver/http/index.js';

export const engines = ['chromium', 'firefox', 'webkit'];

const pause = (ms) => new Promise((r) => setTimeout(r, ms));

// Retries `probe` until it gives something other than undefined/null/false, for `timeout` ms.
async function until(what, timeout, probe) {
    const end = Date.now() + timeout;
    for (;;) {
        const got = await probe();
        if (got !== undefined && got !== null && got !== false) return got;
        if (Date.now() > end) throw new Error(`timed out after ${timeout} ms waiting for ${what}`);
        await pause(20);
    }
}

// Chromium's and WebKit's trees call an img "image".
const spellings = (role) => (role === 'img' ? ['img', 'image'] : [role]);

function quoted(text) {
    return `"${text.replace(/\\/g, '\\\\').replace(/"/g, '\\"')}"`;
}

// What every engine's console error looks like to the tests: "where: text".
function errorLine(where, text) {
    return `${where}: ${text}`;
}

export async function launch(engine, options = {}) {
    const profile = mkdtempSync(path.join(os.tmpdir(), `kf-web-${engine}-`));
    const session = engine === 'webkit' ? await launchWebKit(profile, options) : await launchPuppeteer(engine, profile, options);
    const close = session.close;
    session.close = async () => {
        try {
            await close();
        } finally {
            rmSync(profile, { recursive: true, force: true });
        }
    };
    session.engine = engine;
    return session;
}

// ---- Chromium and Firefox through Puppeteer (CDP, and WebDriver BiDi for Firefox) ----

// `scriptsOff`: the page's own scripts do not run (the test's still do); `noWebAssembly`: the
// browser has none (Chromium without its optimiser, as some browsers' stricter security
// settings run it); `privateWindow`: Chromium's incognito window, Firefox's private browsing.
async function launchPuppeteer(engine, profile, { viewport, scriptsOff = false, noWebAssembly = false, privateWindow = false } = {}) {
    const firefox = engine === 'firefox';
    const browser = await puppeteer.launch(firefox
        ? { browser: 'firefox', executablePath: '/usr/bin/firefox-esr', headless: true, userDataDir: profile,
            extraPrefsFirefox: { 'dom.serviceWorkers.testing.enabled': false,
                ...(scriptsOff ? { 'javascript.enabled': false } : {}),
                ...(noWebAssembly ? { 'javascript.options.wasm': false } : {}),
                ...(privateWindow ? { 'browser.privatebrowsing.autostart': true } : {}) } }
        : { executablePath: '/usr/bin/chromium', headless: true, userDataDir: profile,
            args: ['--no-sandbox', '--no-first-run', '--disable-background-networking',
                ...(noWebAssembly ? ['--js-flags=--jitless'] : []), ...(privateWindow ? ['--incognito'] : [])] });
    const errors = [];
    const initScripts = [];
    const pages = [];
    const view = viewport ?? { width: 1280, height: 800, scale: 1 };

    async function adopt(page) {
        page.on('console', (m) => {
            if (m.type() === 'error') errors.push(errorLine(page.url(), m.text()));
        });
        page.on('pageerror', (e) => errors.push(errorLine(page.url(), `uncaught ${e.message ?? e}`)));
        for (const s of initScripts) await page.evaluateOnNewDocument(s);
        if (scriptsOff && !firefox) await page.setJavaScriptEnabled(false);
        await setViewport(page, view);
        return page;
    }
    async function setViewport(page, v) {
        const phone = v.width < 600;
        await page.setViewport({ width: v.width, height: v.height, deviceScaleFactor: v.scale ?? 1,
            ...(firefox ? {} : { isMobile: phone, hasTouch: phone }) });
    }

    let page = await adopt((await browser.pages())[0] ?? (await browser.newPage()));
    pages.push(page);
    const selector = (role, name) =>
        name === undefined ? `::-p-aria([role=${quoted(role)}])` : `::-p-aria([name=${quoted(name)}][role=${quoted(role)}])`;
    // The accessibility tree is asked from the document's root element, held until the page
    // goes: Firefox answers such a question in tens of milliseconds, and a page-wide query
    // in hundreds, too slow for a quick answer.
    let root = null;
    const query = async (role, name) => {
        try {
            root ??= await page.$('html');
            for (const r of spellings(role))
                for await (const el of root.queryAXTree(name, r)) return el;
            return null;
        } catch {
            root = null;
            return null;
        }
    };
    const forget = () => { root = null; };
    let devtoolsSession = null;

    const s = {
        async consoleErrors() { return [...errors]; },
        async goto(url) { forget(); await page.goto(url, { waitUntil: 'load', timeout: 30000 }); forget(); },
        async reload() { forget(); await page.reload({ waitUntil: 'load', timeout: 30000 }); forget(); },
        url: () => page.url(),
        async initScript(source) {
            initScripts.push(source);
            for (const p of pages) await p.evaluateOnNewDocument(source);
        },
        async find(role, name, timeout = 10000) {
            return await until(`a ${role} named ${name ?? '(any)'}`, timeout, () => query(role, name));
        },
        query,
        async all(role) { return await page.$$(selector(role)); },
        async gone(role, name, timeout = 10000) {
            await until(`the ${role} ${name} to go`, timeout, async () => (await query(role, name)) === null);
        },
        async warm() {},
        async click(el) { await el.click(); },
        async call(el, fn, ...args) { return await el.evaluate(fn, ...args); },
        async eval(fn, ...args) { return await page.evaluate(fn, ...args); },
        async press(key) { await page.keyboard.press(key === 'Return' ? 'Enter' : key); },
        // A reload as the player asks it; gives the kind of question the browser asked first
        // ("beforeunload"), answered to stay or to leave, or null when none came.
        async reloadAnswering(leave) {
            let answered;
            const asked = new Promise((resolve) => {
                answered = async (d) => {
                    resolve(d.type());
                    await (leave ? d.accept() : d.dismiss());
                };
                page.once('dialog', answered);
            });
            forget();
            const reloading = page.reload({ waitUntil: 'load', timeout: 15000 }).then(() => 'loaded', () => 'stopped');
            const first = await Promise.race([asked, reloading]);
            page.off('dialog', answered);
            if (first !== 'loaded' && leave) await reloading;
            forget();
            return first === 'loaded' ? null : first;
        },
        async refuseStorage() {
            await s.initScript(`Storage.prototype.setItem = function () {
                throw new DOMException('The quota has been exceeded.', 'QuotaExceededError'); };`);
        },
        async openTab(url) {
            page = await adopt(await browser.newPage());
            pages.push(page);
            forget();
            await s.goto(url);
        },
        async closeTab() {
            await pages.pop().close();
            page = pages[pages.length - 1];
            forget();
            await page.bringToFront();
        },
        // What keeps the browser from offering to install the site, where it says (Chromium).
        async installabilityErrors() {
            if (firefox) return null;
            const cdp = await page.createCDPSession();
            try {
                return (await cdp.send('Page.getInstallabilityErrors')).installabilityErrors.map((e) => e.errorId);
            } finally {
                await cdp.detach();
            }
        },
        // A command of Chromium's DevTools protocol, for what only it can set up (a full quota).
        // The session stays open with the browser: some settings (a quota) last only as long.
        async devtools(method, params) {
            if (firefox) throw new Error('Firefox has no DevTools protocol here');
            devtoolsSession ??= await page.createCDPSession();
            return await devtoolsSession.send(method, params);
        },
        async screenshot(file) { await page.screenshot({ path: file }); },
        // The element `css` alone (a frame of the test's own).
        async screenshotOf(css, file) { await (await page.$(css)).screenshot({ path: file }); },
        async close() { await browser.close(); },
    };
    return s;
}

// ---- WebKitGTK through WebKitWebDriver (WebDriver classic) on a private X server ----

// What each role is drawn from; the engine's computed role and label then decide.
const candidates = {
    button: 'button, [role="button"], input[type="button"], input[type="submit"]',
    dialog: 'dialog, [role="dialog"], [role="alertdialog"]',
    status: '[role="status"], output',
    textbox: 'textarea, input:not([type]), input[type="text"], [role="textbox"]',
    img: 'img, [role="img"], svg',
    alert: '[role="alert"]',
};

// Runs in the page: the visible candidates, outside whatever a modal dialog makes inert, and
// a signature of what their names come from, so a name looked up once is asked again only
// when it may have changed.
const listScript = `
const [css, all] = arguments;
const modal = [...document.querySelectorAll('dialog')].find((d) => d.open && d.matches(':modal'));
const labelText = (el) => (el.getAttribute('aria-labelledby') || '').split(/\\s+/)
    .map((id) => document.getElementById(id)?.textContent ?? '').join(' ');
const out = [];
for (const el of document.querySelectorAll(css)) {
    if (!el.getClientRects().length || getComputedStyle(el).visibility === 'hidden') continue;
    if (!all && (el.closest('[inert], [aria-hidden="true"]') || (modal && !modal.contains(el)))) continue;
    out.push([el, [el.textContent, el.getAttribute('aria-label'), labelText(el), el.getAttribute('alt'),
        el.getAttribute('role')].join('\\u0001')]);
}
return out;`;

async function freePort() {
    return await new Promise((resolve, reject) => {
        const srv = createServer();
        srv.listen(0, '127.0.0.1', () => {
            const { port } = srv.address();
            srv.close(() => resolve(port));
        });
        srv.on('error', reject);
    });
}

async function startXvfb(width, height) {
    const x = spawn('Xvfb', ['-displayfd', '3', '-screen', '0', `${width}x${height}x24`, '-nolisten', 'tcp'],
        { stdio: ['ignore', 'ignore', 'ignore', 'pipe'] });
    const display = await new Promise((resolve, reject) => {
        const timer = setTimeout(() => reject(new Error('Xvfb did not start in 10 s')), 10000);
        let out = '';
        x.stdio[3].on('data', (d) => {
            out += d;
            if (out.includes('\n')) {
                clearTimeout(timer);
                resolve(`:${out.trim()}`);
            }
        });
        x.on('exit', (code) => reject(new Error(`Xvfb ended (${code})`)));
    });
    return { display, stop: () => stopChild(x) };
}

async function stopChild(child) {
    if (child.exitCode !== null || child.signalCode !== null) return;
    const ended = new Promise((r) => child.once('exit', r));
    child.kill('SIGTERM');
    const late = setTimeout(() => child.kill('SIGKILL'), 5000);
    await ended;
    clearTimeout(late);
}

function miniBrowser() {
    for (const api of ['4.1', '4.0', '6.0']) {
        const p = `/usr/lib/${os.arch() === 'arm64' ? 'aarch64' : 'x86_64'}-linux-gnu/webkit2gtk-${api}/MiniBrowser`;
        if (existsSync(p)) return p;
    }
    throw new Error('MiniBrowser (webkit2gtk-driver) is not installed');
}

// `scriptsOff` as above; WebKitGTK takes no setting that removes WebAssembly (JavaScriptCore's
// options in the environment are not read).
async function launchWebKit(profile, { viewport, scriptsOff = false } = {}) {
    const view = viewport ?? { width: 1280, height: 800, scale: 1 };
    const scale = view.scale ?? 1;
    const x = await startXvfb(Math.max(1600, (view.width + 100) * scale), Math.max(1200, (view.height + 100) * scale));
    const env = { ...process.env, DISPLAY: x.display, XDG_RUNTIME_DIR: profile, HOME: profile,
        XDG_DATA_HOME: path.join(profile, 'data'), XDG_CACHE_HOME: path.join(profile, 'cache'),
        GDK_SCALE: String(scale), GDK_BACKEND: 'x11' };
    delete env.WAYLAND_DISPLAY;
    let driver = null;
    const stopAll = async () => {
        if (driver) await stopChild(driver);
        await x.stop();
    };
    let d;
    try {
        // The driver takes one session; a free port may be taken by another run between its
        // choice and the driver's start, when the driver ends at once: another port then.
        for (let attempt = 1; !d; ++attempt) {
            const port = await freePort();
            driver = spawn('WebKitWebDriver', [`--port=${port}`], { env, stdio: 'ignore' });
            const executor = new Executor(new HttpClient(`http://127.0.0.1:${port}`));
            d = await until('WebKitWebDriver to take a session', 15000, async () => {
                if (driver.exitCode !== null || driver.signalCode !== null) return 'ended';
                try {
                    return await WebDriver.createSession(executor, new Capabilities({
                        'webkitgtk:browserOptions': { binary: miniBrowser(),
                            args: ['--automation', ...(scriptsOff ? ['--enable-javascript=false'] : [])] },
                    }));
                } catch (e) {
                    if (!/ECONNREFUSED/.test(String(e))) throw e;
                    return null;
                }
            });
            if (d === 'ended') {
                if (attempt === 3) throw new Error('WebKitWebDriver ended at its start three times');
                d = undefined;
            }
        }
        await d.manage().setTimeouts({ script: 30000, pageLoad: 30000 });
        // The window is sized so that the page gets the viewport asked for: the window's own
        // bars are measured and added. (MiniBrowser's toolbar keeps its window 447 px wide at
        // least: a phone's narrower width is not to be had here.)
        await d.manage().window().setRect({ x: 0, y: 0, width: view.width, height: view.height });
        const inner = await d.executeScript('return [innerWidth, innerHeight];');
        const outer = await d.manage().window().getRect();
        await d.manage().window().setRect({ x: 0, y: 0, width: view.width + outer.width - inner[0],
            height: view.height + outer.height - inner[1] });
    } catch (e) {
        if (d) await d.quit().catch(() => {});
        await stopAll();
        throw e;
    }

    // WebDriver classic neither reports the console nor runs a script before the page: a
    // page's failed loads are read from its resource timings (where the engine gives their
    // status), and its errors are caught from the moment it has loaded.
    const errors = [];
    let where = '';
    const hook = async () => {
        where = await d.getCurrentUrl();
        await d.executeScript(`
            if (window.__kfErrors) return;
            const seen = window.__kfErrors = [];
            const failed = (e) => { if (e.responseStatus >= 400) seen.push('Failed to load ' + e.name + ': ' + e.responseStatus); };
            performance.getEntriesByType('resource').forEach(failed);
            new PerformanceObserver((l) => l.getEntries().forEach(failed)).observe({ type: 'resource' });
            const error = console.error.bind(console);
            console.error = (...a) => { seen.push(a.map(String).join(' ')); error(...a); };
            addEventListener('error', (e) => seen.push('uncaught ' + (e.message || e.target?.src || e.type)), true);
            addEventListener('unhandledrejection', (e) => seen.push('unhandled rejection ' + e.reason));`);
    };
    const harvest = async () => {
        try {
            const got = await d.executeScript('return window.__kfErrors?.splice(0) ?? [];');
            for (const e of got) errors.push(errorLine(where, e));
        } catch {
            // a window already gone
        }
    };
    const names = new Map(); // element id → { sig, role, name }
    const handles = [await d.getWindowHandle()];
    async function list(role, all = false) {
        const css = candidates[role];
        if (!css) throw new Error(`no candidates for the role ${role}`);
        const found = await d.executeScript(listScript, css, all);
        const out = [];
        for (const [el, sig] of found) {
            const id = await el.getId();
            let known = names.get(id);
            if (!known || known.sig !== sig) {
                known = { sig, role: await el.getAriaRole(), name: await el.getAccessibleName() };
                // Behind a modal dialog an element may have no name yet: asked again later.
                if (known.name !== '') names.set(id, known);
            }
            out.push({ el, role: known.role, name: known.name });
        }
        return out;
    }
    const pick = async (role, name) =>
        (await list(role)).find((c) => spellings(role).includes(c.role) && (name === undefined || c.name === name))?.el ?? null;

    const s = {
        async consoleErrors() {
            await harvest();
            return [...errors];
        },
        async goto(url) {
            await harvest();
            await d.get(url);
            await hook();
        },
        async reload() {
            await harvest();
            await d.navigate().refresh();
            await hook();
        },
        url: () => where,
        async initScript() { throw new Error('WebDriver classic has no scripts that run before the page'); },
        async find(role, name, timeout = 10000) {
            return await until(`a ${role} named ${name ?? '(any)'}`, timeout, () => pick(role, name));
        },
        async query(role, name) { return await pick(role, name); },
        async all(role) { return (await list(role)).filter((c) => spellings(role).includes(c.role)).map((c) => c.el); },
        async gone(role, name, timeout = 10000) {
            await until(`the ${role} ${name} to go`, timeout, async () => (await pick(role, name)) === null);
        },
        // Asks the names of the controls behind a modal dialog beforehand, where a name costs
        // two round trips to the driver.
        async warm(role) { await list(role, true); },
        async click(el) { await el.click(); },
        async call(el, fn, ...args) { return await s.eval(fn, el, ...args); },
        async eval(fn, ...args) {
            return await d.executeAsyncScript(`const done = arguments[arguments.length - 1];
                Promise.resolve((${fn}).apply(null, [...arguments].slice(0, -1))).then(done, (e) => done({ __error: String(e) }));`, ...args)
                .then((r) => {
                    if (r && r.__error) throw new Error(r.__error);
                    return r;
                });
        },
        async press(key) {
            const k = { Return: Key.RETURN, Enter: Key.RETURN, Space: Key.SPACE, Tab: Key.TAB, Escape: Key.ESCAPE }[key] ?? key;
            await d.actions().sendKeys(k).perform();
        },
        // WebKit's driver shows no question before a reload (the page's own reload neither):
        // what the page answers to the event that makes the browser ask is read instead, a
        // player staying is a reload not made, and one leaving a reload.
        async reloadAnswering(leave) {
            const asks = await d.executeScript(`const e = new Event('beforeunload', { cancelable: true });
                dispatchEvent(e); return e.defaultPrevented || (typeof e.returnValue === 'string' && e.returnValue !== '');`);
            if (asks && !leave) return 'beforeunload';
            await s.reload();
            return asks ? 'beforeunload' : null;
        },
        // No script runs before the page here: the origin's storage is filled to its quota
        // instead, as a full disk or quota leaves it, and its own value removed.
        async refuseStorage(url) {
            await s.goto(url);
            await s.eval(() => {
                localStorage.clear();
                const block = 'x'.repeat(256 * 1024);
                let n = 0;
                for (let size = block.length; size >= 1; size = Math.floor(size / 2)) {
                    try {
                        for (;;) localStorage.setItem(`filler${n++}`, block.slice(0, size));
                    } catch {
                        // full at this size: go on with smaller pieces
                    }
                }
            });
        },
        async installabilityErrors() { return null; },
        async devtools() { throw new Error('WebKit has no DevTools protocol here'); },
        async openTab(url) {
            await harvest();
            await d.switchTo().newWindow('tab');
            handles.push(await d.getWindowHandle());
            await s.goto(url);
        },
        async closeTab() {
            await harvest();
            await d.close();
            handles.pop();
            await d.switchTo().window(handles[handles.length - 1]);
            where = await d.getCurrentUrl();
        },
        async screenshot(file) {
            const { writeFileSync } = await import('node:fs');
            writeFileSync(file, Buffer.from(await d.takeScreenshot(), 'base64'));
        },
        // WebKitGTK's driver draws a frame black in an element's own screenshot: the whole
        // window is taken, the element at its top left.
        async screenshotOf(css, file) {
            await d.findElement(By.css(css));
            await s.screenshot(file);
        },
        async close() {
            try {
                await d.quit();
            } finally {
                await stopAll();
            }
        },
    };
    return s;
}

// A case in a browser of its own (launched with `options`) against `server` (started by the
// caller, stopped here): the console must stay free of errors, and a case has two minutes at
// most.
export async function withBrowser(engine, server, body, options) {
    const s = await launch(engine, options);
    let timer;
    const late = new Promise((_, reject) => {
        timer = setTimeout(() => reject(new Error('the case took more than 120 s')), 120000);
    });
    try {
        await Promise.race([body(s, server), late]);
        assert.deepEqual(await s.consoleErrors(), [], 'no errors on the console');
    } finally {
        await s.close();
        await server.stop();
        clearTimeout(timer);
    }
}
