// The web edition's figures, measured in Chromium on the site served from a sub-folder of
// the server (so the page's own paths are tried too): what the first visit transfers before
// the title is ready, the time from the page's start to the splash and to the title, and
// every request of the page and its service worker, which must stay on the site's origin and
// under its folder; then Lighthouse's scores (its mobile profile, simulated throttling), the
// median of RUNS runs (none with RUNS 0). Prints name=value lines.
//   node bench.js SITE [RUNS]
import { execFile } from 'node:child_process';
import { mkdtempSync, readFileSync, rmSync, symlinkSync } from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import puppeteer from 'puppeteer-core';
import { stageNames } from './lib/player.js';
import { serve } from './lib/site.js';

const [site, runs = '3'] = process.argv.slice(2);
if (!site) throw new Error('usage: node bench.js SITE [RUNS]');
const here = path.dirname(new URL(import.meta.url).pathname);
const parent = mkdtempSync(path.join(os.tmpdir(), 'kf-bench-web-'));
symlinkSync(path.resolve(site), path.join(parent, 'site'));
const server = await serve(parent, 'site/');
const browser = await puppeteer.launch({ executablePath: '/usr/bin/chromium', headless: true,
    userDataDir: path.join(parent, 'profile'), args: ['--no-sandbox', '--no-first-run', '--disable-background-networking'] });
const keep = setInterval(() => {}, 1000);
const print = (name, value) => console.log(`${name}=${value}`);
try {
    const page = (await browser.pages())[0];
    await page.setViewport({ width: 1280, height: 800 });
    // Every byte on the wire, the service worker's too, with the time it arrived.
    const cdp = await page.createCDPSession();
    await cdp.send('Target.setAutoAttach', { autoAttach: true, waitForDebuggerOnStart: false, flatten: true });
    const wire = new Map(); // request → { url, bytes, end } in the browser's monotonic seconds
    const urls = new Map();
    let wallOffset = null; // epoch seconds less monotonic seconds
    const watch = async (session) => {
        session.on('Network.requestWillBeSent', (e) => {
            urls.set(e.requestId, e.request.url);
            wallOffset ??= e.wallTime - e.timestamp;
        });
        session.on('Network.loadingFinished', (e) => wire.set(e.requestId, { url: urls.get(e.requestId), bytes: e.encodedDataLength, end: e.timestamp }));
        await session.send('Network.enable').catch(() => {});
    };
    await watch(cdp);
    cdp.on('sessionattached', (s) => watch(s));
    browser.on('targetcreated', async (t) => {
        if (t.type() === 'service_worker') await watch(await t.createCDPSession());
    });
    // (A request seen through two sessions is counted once.)
    const console_ = [];
    page.on('console', (m) => m.type() === 'error' && console_.push(m.text()));

    // The splash's and the title's moments, to a frame: the first frame that shows the
    // splash's picture, and the first in which every stage button shows its text in the
    // Mincho (the title is ready: it can be read and played).
    await page.evaluateOnNewDocument((names) => {
        const drawn = (e) => e.getClientRects().length > 0 && getComputedStyle(e).visibility !== 'hidden';
        const look = () => {
            const now = performance.now();
            if ([...document.querySelectorAll('img')].some((i) => i.alt === 'ことのは札' && i.complete && drawn(i)))
                window.__kfSplashAt ??= now;
            const buttons = [...document.querySelectorAll('button')];
            const shown = names.every((name) => buttons.some((b) => b.textContent.trim() === name && drawn(b)));
            if (shown && document.fonts.check('1em "Kotonohafuda Mincho"', names.join(''))) window.__kfTitleAt = now;
            else requestAnimationFrame(look);
        };
        requestAnimationFrame(look);
    }, stageNames);
    await page.goto(server.url, { waitUntil: 'domcontentloaded' });
    await page.waitForSelector('::-p-aria([name="ことのは札"][role="image"])', { timeout: 20000 });
    await page.waitForFunction(() => window.__kfTitleAt !== undefined, { timeout: 20000 });
    const [splash, title] = await page.evaluate(() => [window.__kfSplashAt, window.__kfTitleAt]);
    const titleWall = await page.evaluate((t) => performance.timeOrigin + t, title);
    // The page's own resource timings say what came before the title.
    const own = await page.evaluate((until) => [
        ...performance.getEntriesByType('navigation'), ...performance.getEntriesByType('resource'),
    ].map((e) => ({ url: e.name, bytes: e.transferSize, end: e.responseEnd })).filter((e) => e.end <= until), title);
    print('splash_ms', Math.round(splash));
    print('title_ms', Math.round(title));
    print('page_bytes_before_title', own.reduce((a, e) => a + e.bytes, 0));
    print('page_requests_before_title', own.length);
    print('page_files_before_title', own.map((e) => `${e.url.slice(server.url.length) || '/'}:${e.bytes}`).join(','));

    // Everything the service worker adds on the first visit, once it is in charge.
    await page.evaluate(() => navigator.serviceWorker.ready.then(() => true));
    await new Promise((r) => setTimeout(r, 1000));
    const beforeTitle = [...wire.values()].filter((e) => (e.end + wallOffset) * 1000 <= titleWall);
    print('wire_bytes_before_title', beforeTitle.reduce((a, e) => a + (e.bytes ?? 0), 0));
    if (process.env.KF_BENCH_VERBOSE) for (const e of wire.values()) console.error(e.url, e.bytes, Math.round((e.end + wallOffset) * 1000 - titleWall));
    print('wire_bytes_first_visit', [...wire.values()].reduce((a, e) => a + (e.bytes ?? 0), 0));
    const all = [...urls.values()];
    const foreign = all.filter((u) => !u.startsWith(`${server.origin}/site/`) && !u.startsWith('data:'));
    print('requests_seen', all.length);
    print('requests_outside_the_site', foreign.length ? foreign.join(',') : 0);
    print('server_requests_outside_the_folder', server.requests.filter((r) => !r.startsWith('/site/')).join(',') || 0);
    print('console_errors', console_.length ? JSON.stringify(console_) : 0);
    await browser.close();

    // Lighthouse's own browser, profile and first visit each run.
    const median = (values) => values.sort((a, b) => a - b)[Math.floor(values.length / 2)];
    const scores = [];
    for (let i = 0; i < Number(runs); ++i) {
        const report = path.join(parent, `lighthouse-${i}.json`);
        await new Promise((resolve, reject) => execFile(path.join(here, 'node_modules/.bin/lighthouse'), [
            server.url, '--quiet', '--output=json', `--output-path=${report}`,
            '--only-categories=performance,accessibility,best-practices',
            '--chrome-flags=--headless=new --no-sandbox',
        ], { env: { ...process.env, CHROME_PATH: '/usr/bin/chromium' }, timeout: 180000 },
        (error) => (error ? reject(error) : resolve())));
        const r = JSON.parse(readFileSync(report, 'utf8'));
        scores.push({
            performance: r.categories.performance.score,
            accessibility: r.categories.accessibility.score,
            bestPractices: r.categories['best-practices'].score,
            fcp: r.audits['first-contentful-paint'].numericValue,
            lcp: r.audits['largest-contentful-paint'].numericValue,
            tbt: r.audits['total-blocking-time'].numericValue,
            failed: Object.values(r.categories).flatMap((c) => c.auditRefs)
                .filter((a) => a.weight > 0 && r.audits[a.id].score !== null && r.audits[a.id].score < 1)
                .map((a) => a.id),
        });
    }
    for (const key of scores.length ? ['performance', 'accessibility', 'bestPractices', 'fcp', 'lcp', 'tbt'] : [])
        print(`lighthouse_${key}`, Math.round(median(scores.map((x) => x[key])) * 100) / 100);
    print('lighthouse_short_of_full_marks', [...new Set(scores.flatMap((x) => x.failed))].join(',') || 0);
} finally {
    clearInterval(keep);
    await browser.close();
    await server.stop();
    rmSync(parent, { recursive: true, force: true });
}
