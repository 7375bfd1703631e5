// The page's windows, Module.page: the program's nine calls (web/PageView.cpp) carried out on
// the document, and every press, timer tick and box's button handed back to the program. The
// program decides every step, and the page asks it, after each event, where it stands (a game
// in play, the title filled, why it ended); the page decides only what a browser makes it
// decide: the timers' catch-up in a hidden tab, the wait for the font, the focus, the keys of
// the dialogs and the layout.

import { closeAll, closeModal, openModal, showBox } from './dialogs.js';

const $ = (id) => document.getElementById(id);

// A font that has not come by the first tick (the splash's end) is waited for this much
// longer at most.
const FONT_WAIT_MS = 5000;
const FONT = '1em "Kotonohafuda Mincho"';

// A timer as Qt runs one: a tick every interval from its start until it is stopped. Browsers
// hold timers back in a hidden tab; the due time is kept, so that a tick held back comes as
// soon as the tab is shown again (catchUp), as a minimised desktop window's would have come on
// time.
class Timer {
    constructor(onTick) {
        this.onTick = onTick;
        this.handle = 0;
    }
    start(ms) {
        this.stop();
        this.ms = ms;
        this.arm();
    }
    arm() {
        this.due = performance.now() + this.ms;
        this.handle = setTimeout(() => this.fire(), this.ms);
    }
    fire() {
        this.arm();
        this.onTick(); // which may stop it
    }
    stop() {
        clearTimeout(this.handle);
        this.handle = 0;
    }
    catchUp(now) {
        if (this.handle && now >= this.due) {
            clearTimeout(this.handle);
            this.fire();
        }
    }
}

// `titleReady` is called once, after the title has first been drawn filled; `gesture` in every
// press, before the program hears of it.
export function createPage({ titleReady, gesture = () => {} } = {}) {
    let game = null; // the module, once made

    // The windows by the program's names, and their controls by name and index.
    const windows = new Map([...document.querySelectorAll('[data-window]')].map((w) => [w.dataset.window, w]));
    const controls = new Map();
    const place = (w, c, i = 0) => `${w}/${c}/${i}`;
    function enlist(window, element) {
        controls.set(place(window, element.dataset.control, Number(element.dataset.index ?? 0)), element);
    }
    const controlsOf = (window) => [...windows.get(window).querySelectorAll('[data-control]')];

    // Every event goes to the program this way; then the page does what only it can do with
    // where the program now stands.
    function hand(event) {
        event();
        leaveQuestion();
        titleFilled();
    }

    // ---- the presses and keys ----
    for (const [name, window] of windows) {
        window.addEventListener('click', (event) => {
            const button = event.target.closest('button[data-control]');
            if (!button) return;
            gesture();
            hand(() => game.pressed(name, button.dataset.control, Number(button.dataset.index ?? 0)));
        });
    }
    // Return on a window's button does nothing on the desktop (only Space presses it), and
    // neither does it here.
    for (const name of ['frmTitle', 'frmMain']) {
        windows.get(name).addEventListener('keydown', (event) => {
            if (event.key === 'Enter') event.preventDefault();
        });
    }

    // ---- the timers ----
    const timers = new Map();
    // No tick reaches the program before the Mincho has come (or five seconds more have
    // passed): the first is the splash's end, and the title's texts, and any warning over the
    // splash, are never drawn in another face (style.css's font-display).
    let fontIn = false;
    let fontComing = null;
    function tick(id) {
        if (fontIn) {
            hand(() => game.timerFired(id));
            return;
        }
        fontComing ??= Promise.race([
            document.fonts.load(FONT),
            new Promise((resolve) => setTimeout(resolve, FONT_WAIT_MS)),
        ]).catch(() => {}).then(() => {
            fontIn = true;
        });
        fontComing.then(() => tick(id));
    }
    // A hidden tab goes on with its game, as a minimised window does: the time to answer runs
    // on, the pass window closes, the music plays on. What the browser held back comes at once
    // when the tab is shown again, in the order it was due.
    document.addEventListener('visibilitychange', () => {
        if (document.hidden) return;
        const now = performance.now();
        [...timers.values()].filter((t) => t.handle).sort((a, b) => a.due - b.due)
            .forEach((t) => t.catchUp(now));
    });

    // ---- what the page does with where the program stands ----
    // The browser's own question, only while a game is in play: nothing is saved on leaving,
    // and leaving anywhere else loses nothing.
    function askBeforeLeaving(event) {
        event.preventDefault();
        event.returnValue = '';
    }
    function leaveQuestion() {
        if (game.gameInPlay()) window.addEventListener('beforeunload', askBeforeLeaving);
        else window.removeEventListener('beforeunload', askBeforeLeaving);
    }

    // The desktop's layout wherever it fits across at its smallest scale (a board button of
    // 44 CSS px), the column elsewhere; the probe is the desktop's window at that scale.
    function chooseLayout() {
        const narrow = $('layout-probe').getBoundingClientRect().width > document.documentElement.clientWidth;
        document.documentElement.dataset.layout = narrow ? 'column' : 'desktop';
    }
    window.addEventListener('resize', chooseLayout);

    // Once the title has been filled: the frame that draws it, then titleReady.
    function titleFilled() {
        if (!titleReady || !game.titleFilled()) return;
        const ready = titleReady;
        titleReady = null;
        requestAnimationFrame(() => setTimeout(ready, 0));
    }

    function firstFocusable(window) {
        return windows.get(window).querySelector('button:not(:disabled), textarea');
    }

    return {
        // The module is made: the title's rows and the board, as many as it has.
        attach(module) {
            game = module;
            const root = document.documentElement.style;
            root.setProperty('--columns', game.boardColumns);
            root.setProperty('--rows', game.boardRows);
            const make = (tag, control, index, className) => {
                const element = document.createElement(tag);
                if (tag === 'button') element.type = 'button';
                element.className = className;
                element.dataset.control = control;
                element.dataset.index = index;
                element.id = control + index; // where the layout places it
                element.style.setProperty('--row', index);
                return element;
            };
            const rows = [];
            for (let i = 0; i < game.stageCount; i++) {
                rows.push(make('button', 'cmdLevel', i, 'at stage'),
                    make('p', 'lblBestScore', i, 'at label score-line best'),
                    make('p', 'lblWorldScore', i, 'at label score-line record'));
            }
            $('title-credit').before(...rows);
            const board = [];
            for (let i = 0; i < game.boardColumns * game.boardRows; i++) board.push(make('button', 'cmdKanji', i, 'at'));
            $('board').append(...board);
            for (const name of windows.keys()) for (const c of controlsOf(name)) enlist(name, c);
            chooseLayout();
        },

        // The start-up: the program may end at once, when another tab or window runs the
        // game; the page says why.
        begin(anotherCopyOpen) {
            hand(() => game.start(anotherCopyOpen));
            if (game.endedAsSecondCopy()) {
                const line = $('already-open');
                line.textContent = $('already-open-text').content.textContent;
                line.hidden = false;
            }
        },

        // ---- the program's view ----
        open(name) {
            const window = windows.get(name);
            for (const c of controlsOf(name)) {
                if (c.tagName === 'TEXTAREA') c.value = '';
                else c.textContent = '';
                c.disabled = false;
            }
            if (window.tagName === 'DIALOG') {
                openModal(window, firstFocusable(name));
            } else {
                window.hidden = false;
                firstFocusable(name)?.focus();
            }
        },
        close(name) {
            const window = windows.get(name);
            if (window.tagName === 'DIALOG') closeModal(window);
            else window.hidden = true;
        },
        // The program hides a window to fill it and shows it again at once: the focus it had
        // comes back with it.
        setVisible(name, visible) {
            const window = windows.get(name);
            if (!visible && window.contains(document.activeElement)) window.focusKept = document.activeElement;
            window.hidden = !visible;
            if (visible && window.focusKept) {
                window.focusKept.focus();
                window.focusKept = null;
            }
        },
        setText(window, control, index, text) {
            const element = controls.get(place(window, control, index));
            if (!element) {
                // A window's caption is the tab's title, but for the answer list's own.
                if (control === 'Caption') document.title = text;
                return;
            }
            if (element.tagName === 'TEXTAREA') {
                element.value = text;
                element.scrollTop = 0;
            } else {
                element.textContent = text;
            }
        },
        setEnabled(window, control, index, enabled) {
            const element = controls.get(place(window, control, index));
            if (!element) return;
            // A focused button that is disabled hands the focus on, as a desktop window does.
            const focused = !enabled && document.activeElement === element;
            element.disabled = !enabled;
            if (focused) firstFocusable(window)?.focus();
        },
        startTimer(id, ms) {
            if (!timers.has(id)) timers.set(id, new Timer(() => tick(id)));
            timers.get(id).start(ms);
        },
        stopTimer(id) {
            timers.get(id)?.stop();
        },
        showBox(box) {
            showBox(box, (answer) => {
                gesture();
                hand(() => game.boxClosed(answer));
            });
        },
        end() {
            timers.forEach((t) => t.stop());
            closeAll();
            for (const w of windows.values()) if (w.tagName !== 'DIALOG') w.hidden = true;
        },
    };
}
