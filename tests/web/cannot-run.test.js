// Where the game cannot run, the page says why in one line of a window of its own, and starts
// nothing: opened from a file, with scripts off, on a browser without WebAssembly or modules,
// with WebAssembly refused by the policy, with the module's files missing. Each case is caused
// in every engine that lets a test cause it; the console holds nothing but what the browser
// itself says of the failure. KF_WEB_SITE is the built site's folder; KF_WEB_ENGINES narrows
// the engines; KF_WEB_SHOTS, when set, is a folder for a screenshot of each line.
import assert from 'node:assert/strict';
import path from 'node:path';
import { describe, test } from 'node:test';
import { engines, launch } from './lib/engines.js';
import { host } from './lib/host.js';

const site = process.env.KF_WEB_SITE;
if (!site) throw new Error('KF_WEB_SITE: the folder of the built site (bash scripts/web.sh prints it)');
const chosen = (process.env.KF_WEB_ENGINES ?? engines.join(',')).split(',').filter(Boolean);
const shots = process.env.KF_WEB_SHOTS;

// The page's own words.
const lines = {
    scriptsOff: 'JavaScriptが無効になっているため遊べません。有効にしてから開き直してください。',
    file: 'ファイルから直接開いたページでは遊べません。Webサーバーに置いて、http:// か https:// で開いてください。',
    browser: 'このブラウザーでは遊べません。最新のブラウザーで開いてください。',
    load: 'ゲームのファイルを読み込めませんでした。ページを再読み込みしてください。',
};

// What the browsers themselves put on the console for these failures: a refused or failed
// load, a policy's refusal, a font that did not come.
const browsersOwn = /Failed to load resource|net::ERR_|blocked by CORS policy|Content.Security.Policy|Refused to|downloadable font|Loading module from|Loading failed for the module|disallowed MIME type|status of 404/;

// The policy of a host that does not allow WebAssembly, as an older Safari, which knows no
// 'wasm-unsafe-eval', reads the page's own.
const noWasmPolicy = "default-src 'self'; script-src 'self'; style-src 'self'; font-src 'self'; img-src 'self'; manifest-src 'self'";

// Each case: how it is caused, in which engines, and the line that must show.
const cases = [
    { name: 'opened from a file', line: 'file', file: true },
    // WebKit: its driver runs the test's scripts with the page's turned off.
    { name: 'scripts turned off', line: 'scriptsOff', browser: { scriptsOff: true } },
    // Chromium without its optimiser (--jitless), Firefox with WebAssembly turned off; WebKitGTK
    // takes no such setting from a test (JavaScriptCore's options in the environment are not
    // read), and meets the policy's refusal below.
    { name: 'no WebAssembly', line: 'browser', browser: { noWebAssembly: true }, engines: ['chromium', 'firefox'] },
    { name: 'WebAssembly refused by the policy', line: 'browser', host: { headers: { 'Content-Security-Policy': noWasmPolicy } } },
    // Only where a script can run before the page (not WebKit's driver): a browser without
    // modules, as far as the page can tell.
    { name: 'no modules', line: 'browser', before: 'delete HTMLScriptElement.prototype.noModule;', engines: ['chromium', 'firefox'] },
    { name: 'the module\'s script missing', line: 'load', host: { missing: ['/kotonohafuda.js'] } },
    { name: 'the module\'s WebAssembly missing', line: 'load', host: { missing: ['/kotonohafuda.wasm'] } },
    // The line in the browser's own face.
    { name: 'the module and the font missing', line: 'load', host: { missing: ['/kotonohafuda.wasm', '/fonts/mincho.woff2'] } },
];

for (const engine of chosen) {
    describe(engine, { concurrency: 1 }, () => {
        for (const c of cases.filter((c) => !c.engines || c.engines.includes(engine))) {
            test(`${c.name}: the page says why, and starts nothing`, async () => {
                const server = await host(site, c.host ?? {});
                const s = await launch(engine, c.browser ?? {});
                try {
                    if (c.before) await s.initScript(c.before);
                    await s.goto(c.file ? `file://${path.resolve(site)}/index.html` : server.url());
                    const alert = await s.find('alert', 'ことのは札', 10000);
                    const shown = await s.call(alert, (e) => [...e.querySelectorAll('p')]
                        .filter((p) => p.getClientRects().length > 0).map((p) => p.textContent));
                    assert.deepEqual(shown, [lines[c.line]]);
                    const windows = await s.eval(() => [...document.querySelectorAll('[data-window]')]
                        .filter((w) => w.getClientRects().length > 0 || w.open).map((w) => w.dataset.window));
                    assert.deepEqual(windows, [], 'no window of the game');
                    if (shots) {
                        // Drawn first: with scripts off the page runs no timer to wait by.
                        await new Promise((resolve) => setTimeout(resolve, 1000));
                        await s.screenshot(path.join(shots, `${engine}-cannot-run-${c.name.replace(/\W+/g, '-')}.png`));
                    }
                    const ours = (await s.consoleErrors()).filter((e) => !browsersOwn.test(e));
                    assert.deepEqual(ours, [], 'nothing on the console but the browser\'s own');
                } finally {
                    await s.close();
                    await server.stop();
                }
            });
        }
    });
}
