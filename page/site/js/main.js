// The page's start: one game at a time (Web Locks), the game's module with the page's windows
// and sound, then the splash. The service worker keeps this version's files for offline play.

import createGame from '../kotonohafuda.js';
import { createPage } from './page.js';
import { createSound } from './sound.js';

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

// After the page has loaded, so that it does not compete with the first visit's files. A page
// whose worker cannot be registered (a file:// page, a browser without them) plays online.
function keepForOffline() {
    if (!('serviceWorker' in navigator)) return;
    const register = () => navigator.serviceWorker.register('sw.js').catch(() => {});
    if (document.readyState === 'complete') register();
    else window.addEventListener('load', register, { once: true });
}

const page = createPage();
const [alone, game] = await Promise.all([
    firstCopy(),
    createGame({ page, sound: createSound() }),
]);
page.attach(game);
page.begin(!alone);
if (alone) keepForOffline();
