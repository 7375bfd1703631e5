// Whole games through the page in each engine, as a player plays them: the controls found by
// role and accessible name. KF_WEB_SITE is the built site's folder; KF_WEB_ENGINES narrows
// the engines (chromium,firefox,webkit). Each case has a server and a browser profile of its
// own.
import assert from 'node:assert/strict';
import { mkdtempSync, rmSync, symlinkSync } from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { describe, test } from 'node:test';
import { engines, withBrowser } from './lib/engines.js';
import {
    answerList, answerListFor, foreignRequests, messageBox, playStage, pressOk, quickPerfectScore, stageNames,
    texts, titleScores, titleShown, worldRecords,
} from './lib/player.js';
import { copySite, nextVersion, serve, stageTables } from './lib/site.js';

const site = process.env.KF_WEB_SITE;
if (!site) throw new Error('KF_WEB_SITE: the folder of the built site (bash scripts/web.sh prints it)');
const chosen = (process.env.KF_WEB_ENGINES ?? engines.join(',')).split(',').filter(Boolean);
const tables = stageTables();
const defaults = [10000, 10000, 10000];

// A browser and a server of the case's own.
async function withPage(engine, body, { folder = site, page = '', slow, browser } = {}) {
    await withBrowser(engine, await serve(folder, page, 0, { slow }), body, browser);
}

// Runs in the page: records each AudioContext the page makes from now on, each resume and
// each sound started, with the text of the button being pressed at that moment.
function recordAudio() {
    const log = (window.__kfAudio = []);
    let pressing = null;
    const note = (what, context, more = {}) => log.push({ what, context, pressing, at: performance.now(), ...more });
    addEventListener('click', (e) => {
        pressing = e.target.textContent;
        note('press', null);
    }, true);
    addEventListener('click', () => (pressing = null));
    const Base = window.AudioContext || window.webkitAudioContext;
    const made = [];
    class Recorded extends Base {
        constructor(...args) {
            super(...args);
            made.push(this);
            note('made', made.length - 1);
        }
        resume() {
            note('resume', made.indexOf(this));
            return super.resume();
        }
        createBufferSource() {
            const source = super.createBufferSource();
            const context = made.indexOf(this);
            const start = source.start.bind(source);
            source.start = (...args) => {
                note('start', context, { seconds: source.buffer ? source.buffer.duration : 0 });
                return start(...args);
            };
            return source;
        }
    }
    window.AudioContext = Recorded;
    if (window.webkitAudioContext) window.webkitAudioContext = Recorded;
    return true;
}

// Runs before the page: records each time the page asks the browser to keep its storage.
const recordPersist = `window.__kfPersist = 0;
    if (globalThis.StorageManager) {
        const persist = StorageManager.prototype.persist;
        StorageManager.prototype.persist = function () { window.__kfPersist++; return persist.call(this); };
    }`;
const persistAsked = (s) => s.eval(() => window.__kfPersist);
const privateNote = 'プライベートウィンドウでは、ハイスコアはウィンドウを閉じると消えます。';
// The note's words as shown, waited for a moment (the page decides after the title), or null.
const noteShown = (s) => s.eval(() => new Promise((resolve) => {
    const start = performance.now();
    const look = () => {
        const note = document.getElementById('private-note');
        if (note && note.getClientRects().length) resolve(note.textContent);
        else if (performance.now() - start > 3000) resolve(null);
        else setTimeout(look, 50);
    };
    look();
}));

async function endOfBestGame(s, score) {
    const end = await messageBox(s, 'ゲームオーバー');
    assert.equal(end.text, `そこまで！得点= ${score}\n最高得点更新！おめでとう！！`);
    await pressOk(s, end);
}

for (const engine of chosen) {
    describe(engine, { concurrency: 1 }, () => {
        test('a quick perfect game: the start message, 30 answers, the score, the end message, the answer list; the best kept across a reload', async () => {
            await withPage(engine, async (s, server) => {
                await s.goto(server.url);
                await s.find('img', 'ことのは札', 10000);
                await titleShown(s);
                // No word of a game that cannot run, where it runs.
                assert.equal(await s.query('alert'), null);
                assert.ok(!(await s.eval(() => document.body.innerText)).includes('遊べません'));
                assert.equal(await s.eval(() => document.title), texts.caption);
                assert.deepEqual(await titleScores(s), { best: defaults, record: worldRecords });

                const { asked, score } = await playStage(s, 0, tables[0]);
                assert.equal(score, quickPerfectScore);
                await endOfBestGame(s, quickPerfectScore);
                assert.equal(await answerList(s), answerListFor(asked));
                assert.deepEqual((await titleScores(s)).best, [quickPerfectScore, 10000, 10000]);

                await s.reload();
                await titleShown(s);
                assert.deepEqual((await titleScores(s)).best, [quickPerfectScore, 10000, 10000]);
                assert.deepEqual(await foreignRequests(s), []);
            });
        });

        // iOS starts audio only for a context made or resumed in a gesture with a sound started
        // in it: the press that chooses a stage must do so before the sound engine has come,
        // and the engine, once it comes, must play the game through that context, the tune too.
        test('a stage chosen before the sound engine has come: the audio starts in that press, and the first game has its sounds', async () => {
            await withPage(engine, async (s, server) => {
                await s.goto(server.url);
                const stage = await titleShown(s);
                await s.eval(recordAudio);
                await s.click(stage);
                await pressOk(s, await messageBox(s, 'ゲームスタート'));
                const number = await s.find('status', '問題番号');
                const reading = await s.find('status', '読み');
                const answer = async (q) => {
                    const yomi = await s.call(number, (e, r, want) => new Promise((resolve) => {
                        const look = () => (e.textContent === want && r.textContent ? resolve(r.textContent) : setTimeout(look, 5));
                        look();
                    }), reading, `${q}問目`);
                    await s.click(await s.find('button', tables[0].get(yomi)));
                };
                // Until the engine comes nothing sounds; then the tune, and the next answer's effect.
                const heardAfter = (what) => s.eval((long) => new Promise((resolve) => {
                    const start = performance.now();
                    const look = () => {
                        const log = window.__kfAudio;
                        const found = log.some((e) => e.what === 'start' && (long ? e.seconds > 30 : e.seconds > 0.05 && e.seconds < 5));
                        if (found || performance.now() - start > 15000) resolve(log);
                        else setTimeout(look, 50);
                    };
                    look();
                }), what === 'the tune');
                await answer(1);
                await heardAfter('the tune');
                await answer(2);
                const heard = await heardAfter('an effect');
                const engineCame = await s.eval(() => performance.getEntriesByType('resource')
                    .find((e) => e.name.endsWith('/js/sound.js'))?.responseEnd ?? null);
                const pressed = heard.find((e) => e.what === 'press' && e.pressing === stageNames[0]);
                assert.ok(engineCame > pressed.at, 'the stage was chosen before the engine came');
                const inPress = heard.filter((e) => e.pressing === stageNames[0] && e.what !== 'press').map((e) => e.what);
                assert.ok(inPress.includes('made') || inPress.includes('resume'), `the context made or resumed in the press: ${inPress}`);
                assert.ok(inPress.includes('start'), 'a sound started in the press');
                assert.deepEqual([...new Set(heard.filter((e) => e.what !== 'press').map((e) => e.context))], [0], 'one context');
                assert.ok(heard.some((e) => e.what === 'start' && e.seconds > 30), 'the tune started');
                assert.ok(heard.some((e) => e.what === 'start' && e.seconds > 0.05 && e.seconds < 5), 'an effect started');
            }, { slow: { '/js/sound.js': 5000 } });
        });

        test('damaged storage: the damaged-file message, then the defaults', async () => {
            await withPage(engine, async (s, server) => {
                await s.goto(server.url);
                await titleShown(s);
                const keys = await s.eval(() => {
                    const all = Object.keys(localStorage);
                    for (const k of all) localStorage.setItem(k, 'これはことのは札のデータではない\r\n');
                    return all;
                });
                assert.ok(keys.length > 0, 'the first visit keeps the scores in the storage');
                await s.reload();
                const box = await messageBox(s, texts.errorTitle, 20000);
                assert.equal(box.text, texts.damaged);
                await pressOk(s, box);
                await titleShown(s);
                assert.deepEqual((await titleScores(s)).best, defaults);
            });
        });

        test('storage refused: the player is told the scores were not saved, and the game goes on', async () => {
            await withPage(engine, async (s, server) => {
                await s.refuseStorage(server.url);
                await s.goto(server.url);
                // No file yet: the defaults are saved at once, and cannot be.
                const first = await messageBox(s, texts.errorTitle, 20000);
                assert.equal(first.text, texts.notSaved);
                await pressOk(s, first);
                await titleShown(s);
                assert.deepEqual((await titleScores(s)).best, defaults);

                const { asked, score } = await playStage(s, 1, tables[1]);
                const refused = await messageBox(s, texts.errorTitle);
                assert.equal(refused.text, texts.notSaved);
                await pressOk(s, refused);
                await endOfBestGame(s, score);
                assert.equal(await answerList(s), answerListFor(asked));
                assert.equal((await titleScores(s)).best[1], score);
            });
        });

        // WebKitGTK has no StorageManager to ask, nor anything that tells its private sessions.
        if (engine !== 'webkit') {
            test('the browser is asked to keep the scores once a best has been saved: not at the start, not in a second tab', async () => {
                await withPage(engine, async (s, server) => {
                    await s.initScript(recordPersist);
                    await s.goto(server.url);
                    await titleShown(s);
                    assert.equal(await noteShown(s), null, 'no private window\'s note in a normal one');
                    assert.equal(await persistAsked(s), 0, 'not asked at the start');

                    await s.openTab(server.url);
                    await s.find('alert', undefined, 10000);
                    await s.eval(() => new Promise((r) => setTimeout(r, 1000)));
                    assert.equal(await persistAsked(s), 0, 'not asked in a second tab');
                    await s.closeTab();

                    const { score } = await playStage(s, 0, tables[0]);
                    await endOfBestGame(s, score);
                    await s.eval(() => new Promise((resolve) => {
                        const start = performance.now();
                        const look = () => (window.__kfPersist || performance.now() - start > 5000 ? resolve(true) : setTimeout(look, 50));
                        look();
                    }));
                    assert.equal(await persistAsked(s), 1, 'asked once the best was saved');
                });
            });

            // Chromium's incognito window cannot be told from another; Firefox's private one can.
            test('a private window keeps the scores while it is open, and says they go with it where the page can tell', async () => {
                await withPage(engine, async (s, server) => {
                    await s.initScript(recordPersist);
                    await s.goto(server.url);
                    await titleShown(s);
                    assert.equal(await noteShown(s), engine === 'firefox' ? privateNote : null);
                    assert.equal(await persistAsked(s), 0, 'not asked at the start');

                    const { asked, score } = await playStage(s, 0, tables[0], async (q) => {
                        if (q === 1) {
                            assert.equal(await s.eval(() => document.getElementById('private-note').getClientRects().length), 0,
                                'the note only at the title');
                        }
                    });
                    await endOfBestGame(s, score);
                    assert.equal(await answerList(s), answerListFor(asked));
                    await s.reload();
                    await titleShown(s);
                    assert.deepEqual((await titleScores(s)).best, [score, 10000, 10000]);
                }, { browser: { privateWindow: true } });
            });
        }

        test('a second tab says in one line that the game is open, and changes nothing', async () => {
            await withPage(engine, async (s, server) => {
                await s.goto(server.url);
                await titleShown(s);
                const kept = await s.eval(() => JSON.stringify({ ...localStorage }));

                await s.openTab(server.url);
                const alert = await s.find('alert', undefined, 10000);
                await s.eval(() => new Promise((r) => setTimeout(r, 0)));
                const line = await s.call(alert, (e) => e.textContent.trim());
                assert.equal(line, texts.alreadyOpen);
                // Past the splash's three seconds, still nothing but the line.
                await s.eval(() => new Promise((r) => setTimeout(r, 4000)));
                assert.equal(await s.query('button', stageNames[0]), null);
                assert.equal(await s.query('img', 'ことのは札'), null);
                assert.equal(await s.eval(() => JSON.stringify({ ...localStorage })), kept);
                await s.closeTab();

                await s.click(await titleShown(s));
                await pressOk(s, await messageBox(s, 'ゲームスタート'));
            });
        });

        test('with the server gone, a reload plays from the service worker', async () => {
            await withPage(engine, async (s, server) => {
                await s.goto(server.url);
                await titleShown(s);
                await s.eval(() => navigator.serviceWorker.ready.then(() => true));
                await server.stop();
                await s.reload();
                await titleShown(s);
                const { asked, score } = await playStage(s, 2, tables[2]);
                await endOfBestGame(s, score);
                assert.equal(await answerList(s), answerListFor(asked));
            });
        });

        test('leaving mid-game is asked by the browser, and saves nothing; leaving the title is not asked', async () => {
            await withPage(engine, async (s, server) => {
                await s.goto(server.url);
                await titleShown(s);
                // Eight quick answers: a best of the stage's in the game, not saved.
                await playStage(s, 0, tables[0], async () => {}, 8);
                assert.equal(await s.reloadAnswering(false), 'beforeunload');
                const number = await s.find('status', '問題番号');
                assert.equal(await s.call(number, (e) => e.textContent), '9問目', 'the game goes on');
                assert.equal(await s.reloadAnswering(true), 'beforeunload');
                await titleShown(s);
                assert.deepEqual((await titleScores(s)).best, defaults);
                assert.equal(await s.reloadAnswering(true), null);
                await titleShown(s);
            });
        });

        test('installable: the manifest, its icons, and the browser\'s own verdict where it gives one', async () => {
            await withPage(engine, async (s, server) => {
                await s.goto(server.url);
                await titleShown(s);
                const manifest = await s.eval(async () => {
                    const url = new URL(document.querySelector('link[rel="manifest"]').getAttribute('href'), location.href);
                    const m = await (await fetch(url)).json();
                    const icons = await Promise.all((m.icons ?? []).map(async (i) => {
                        const r = await fetch(new URL(i.src, url));
                        return { sizes: i.sizes, ok: r.ok, type: r.headers.get('content-type') };
                    }));
                    return { name: m.name, lang: m.lang, display: m.display, icons };
                });
                assert.equal(manifest.name, 'ことのは札');
                assert.equal(manifest.lang, 'ja');
                assert.equal(manifest.display, 'standalone');
                for (const size of ['192x192', '512x512'])
                    assert.ok(manifest.icons.some((i) => i.sizes?.split(' ').includes(size)), `an icon of ${size}`);
                assert.ok(manifest.icons.every((i) => i.ok && /^image\//.test(i.type)), JSON.stringify(manifest.icons));
                await s.eval(() => navigator.serviceWorker.ready.then(() => true));
                const errors = await s.installabilityErrors();
                if (errors !== null) assert.deepEqual(errors, []);
            });
        });

        test('a new version replaces the old whole at a later visit', async () => {
            const folder = copySite(site, 'kf-web-version-');
            // What the page's document and its style sheet say of their version.
            const versionShown = (s) => s.eval(async () => [
                new XMLSerializer().serializeToString(document).includes('version two'),
                (await (await fetch('style.css')).text()).includes('version two'),
            ]);
            try {
                await withPage(engine, async (s, server) => {
                    await s.goto(server.url);
                    await titleShown(s);
                    await s.eval(() => navigator.serviceWorker.ready.then(() => true));
                    // The next version on the server: two files, and the worker made again.
                    nextVersion(folder, 'version two');

                    await s.reload();
                    await titleShown(s);
                    assert.deepEqual(await versionShown(s), [false, false], 'the open visit keeps its version');
                    // Later visits: the new version once its worker is in charge, never a mix.
                    // The new worker takes charge only while no page of the site is open, as
                    // when a player has closed the tab; a blank page cannot see when it has,
                    // so each visit leaves the site a little longer, within a bound.
                    let shown;
                    for (let visit = 0; visit < 10; ++visit) {
                        await s.goto('about:blank');
                        await new Promise((resolve) => setTimeout(resolve, 200 * (visit + 1)));
                        await s.goto(server.url);
                        await titleShown(s);
                        shown = await versionShown(s);
                        assert.equal(shown[0], shown[1], 'one version\'s files');
                        if (shown[0]) break;
                    }
                    assert.deepEqual(shown, [true, true], 'the new version came');
                }, { folder });
            } finally {
                rmSync(folder, { recursive: true, force: true });
            }
        });

        test('from a sub-folder of a site, asking nothing outside it', async () => {
            const parent = mkdtempSync(path.join(os.tmpdir(), 'kf-web-parent-'));
            symlinkSync(path.resolve(site), path.join(parent, 'site'));
            try {
                await withPage(engine, async (s, server) => {
                    await s.goto(server.url);
                    await titleShown(s);
                    assert.deepEqual(await foreignRequests(s), []);
                    assert.deepEqual(server.requests.filter((r) => !r.startsWith('/site/')), []);
                }, { folder: parent, page: 'site/' });
            } finally {
                rmSync(parent, { recursive: true, force: true });
            }
        });
    });
}
