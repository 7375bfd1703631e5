// The offline cache never makes the site unreachable: what the service worker keeps, seen
// through a host of the test's own that lets the browser's HTTP cache keep nothing
// (lib/host.js). KF_WEB_SITE is the built site's folder; KF_WEB_ENGINES narrows the engines.
import assert from 'node:assert/strict';
import { mkdtempSync, rmSync, symlinkSync } from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { describe, test } from 'node:test';
import { engines, withBrowser } from './lib/engines.js';
import { titleShown as titleDrawn } from './lib/player.js';
import { host } from './lib/host.js';
import { copySite, nextVersion } from './lib/site.js';

const site = process.env.KF_WEB_SITE;
if (!site) throw new Error('KF_WEB_SITE: the folder of the built site (bash scripts/web.sh prints it)');
const chosen = (process.env.KF_WEB_ENGINES ?? engines.join(',')).split(',').filter(Boolean);

// A browser of the case's own over `folder` served by the test's host; the console must stay
// free of errors. A case has two minutes at most.
// The title, and the page settled: what it fetches once the title is drawn (the sound engine)
// has come, so that leaving it for the next address cancels no load of its own. Firefox reports
// a load cut short by a navigation as an error of the worker that was answering it.
async function titleShown(s) {
    const button = await titleDrawn(s);
    await s.eval(() => new Promise((resolve) => {
        const engine = new URL('js/sound.js', location.href).href;
        const started = performance.now();
        const look = () => (performance.getEntriesByName(engine).length > 0 || performance.now() - started > 10000
            ? resolve(true) : setTimeout(look, 20));
        look();
    }));
    return button;
}

async function withHost(engine, folder, options, body) {
    await withBrowser(engine, await host(folder, options), body);
}

// Until the page's service worker has finished its activation: what it removes of older
// versions is gone by then.
const workerActivated = (s) => s.eval(() => navigator.serviceWorker.ready.then((registration) => new Promise((resolve) => {
    const look = () => (registration.active?.state === 'activated' ? resolve(true) : setTimeout(look, 20));
    look();
})));

// The title, in this version or the next one.
const titleOf = async (s) => {
    await titleShown(s);
    return await s.eval(() => new XMLSerializer().serializeToString(document).includes('version two') ? 'two' : 'one');
};

for (const engine of chosen) {
    describe(engine, { concurrency: 1 }, () => {
        test('two copies of the site on one origin each keep their own offline cache', async () => {
            // A release at /a/ and a preview of the next version at /b/.
            const parent = mkdtempSync(path.join(os.tmpdir(), 'kf-web-copies-'));
            symlinkSync(path.resolve(site), path.join(parent, 'a'));
            const preview = copySite(site);
            nextVersion(preview, 'version two');
            symlinkSync(preview, path.join(parent, 'b'));
            try {
                await withHost(engine, parent, {}, async (s, server) => {
                    await s.goto(server.url('a/'));
                    assert.equal(await titleOf(s), 'one');
                    await workerActivated(s);
                    await s.goto(server.url('b/'));
                    assert.equal(await titleOf(s), 'two');
                    await workerActivated(s);
                    await server.stop();
                    // Each copy, with the host gone, from its own cache.
                    await s.goto(server.url('a/'));
                    assert.equal(await titleOf(s), 'one');
                    await s.goto(server.url('b/'));
                    assert.equal(await titleOf(s), 'two');
                });
            } finally {
                rmSync(parent, { recursive: true, force: true });
                rmSync(preview, { recursive: true, force: true });
            }
        });

        test('a host that redirects index.html to its folder: the page loads at both addresses, with the host up and gone', async () => {
            await withHost(engine, site, { redirectIndex: true }, async (s, server) => {
                await s.goto(server.url());
                await titleShown(s);
                await workerActivated(s);
                await s.goto(server.url('index.html'));
                await titleShown(s);
                await server.stop();
                await s.goto(server.url('index.html'));
                await titleShown(s);
                await s.goto(server.url());
                await titleShown(s);
            });
        });

        if (engine === 'chromium') {
            // Chromium alone lets a test shrink an origin's quota.
            test('with the storage quota full, the page still loads, from the worker\'s files or the host', async () => {
                await withHost(engine, site, {}, async (s, server) => {
                    await s.goto(server.url());
                    await titleShown(s);
                    await workerActivated(s);
                    const { usage } = await s.eval(() => navigator.storage.estimate());
                    await s.devtools('Storage.overrideQuotaForOrigin', { origin: server.origin, quotaSize: usage });
                    await s.reload();
                    await titleShown(s);
                    await s.goto('about:blank');
                    await s.goto(server.url());
                    await titleShown(s);
                });
            });
        }
    });
}
