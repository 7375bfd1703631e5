// The page's start: one game at a time (Web Locks), the game's module with the page's windows
// and its sound, then the program's start. Once the title has been drawn filled, the sound
// engine, the service worker, which keeps this version's files for offline play, and the
// private window's note.

import createGame from '../kotonohafuda.js';
import { createAudio } from './audio.js';
import { createPage } from './page.js';

// The lock is held as long as the page lives; a second tab or window of the site finds it
// taken. The scores are kept per site (localStorage), so one lock per site is enough. A
// browser without Web Locks starts the game, as the desktop does when it cannot take its lock.
function firstCopy() {
    if (!navigator.locks) return Promise.resolve(true);
    return new Promise((resolve) => {
        navigator.locks
            .request('kotonohafuda', { ifAvailable: true }, (lock) => {
                resolve(lock !== null);
                return lock ? new Promise(() => {}) : undefined;
            })
            .catch(() => resolve(true));
    });
}

// Every press starts the audio, whatever has come by then (audio.js); the engine, which the
// title does not need, comes after it and plays through the same context. So does the worker,
// which fetches every file of this version, the music too. A page whose worker cannot be
// registered (a file:// page, a browser without them) plays online.
// A private window, where the page can tell one: Firefox's keeps localStorage for the window's
// life but refuses it the origin's private file system. Chromium's incognito windows and
// WebKit's private sessions answer as any other window, and nothing is said there.
// Storage refused outright is no private window: the game says that the scores could not be
// saved.
async function privateWindow() {
    try {
        if (!globalThis.localStorage || !navigator.storage?.getDirectory) return false;
    } catch {
        return false;
    }
    try {
        await navigator.storage.getDirectory();
        return false;
    } catch (e) {
        return e?.name === 'SecurityError';
    }
}

async function start() {
    const audio = createAudio();
    const afterTitle = () => {
        import('./sound.js').then(({ createSound }) => audio.take(createSound({ audio }))).catch(() => {});
        if ('serviceWorker' in navigator) navigator.serviceWorker.register('sw.js').catch(() => {});
        // The title says it where the scores go with the window (index.html's note).
        privateWindow().then((known) => {
            if (known) document.documentElement.dataset.privateWindow = '';
        });
    };
    const page = createPage({ titleReady: afterTitle, gesture: () => audio.start() });
    // A module that cannot be fetched or compiled leaves the page with nothing to play: it
    // says so (index.html's window for "load") and starts nothing.
    const module = createGame({ page, sound: audio.sound }).catch(() => null);
    const [alone, game] = await Promise.all([firstCopy(), module]);
    if (!game) {
        document.documentElement.dataset.cannotRun ??= 'load';
        return;
    }
    page.attach(game);
    page.begin(!alone);
}

// Where js/check.js found that the game cannot run here, the page already says why.
if (!document.documentElement.dataset.cannotRun) await start();
