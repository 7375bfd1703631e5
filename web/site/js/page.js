// The page's windows, Module.page: what the game's views ask of them (web/PageViews.cpp)
// carried out on the document, and the player's clicks and the windows' timers handed back to
// the game. Every text comes from the module; the page decides nothing about the game.

import { showAnswerList, showMessage } from './dialogs.js';

const $ = (id) => document.getElementById(id);

// core's FlowWindow and GameText, in their order.
const WINDOWS = ['splash', 'title', 'game'];
const GAME_TEXTS = [null, 'lblLevel', 'lblShutsudai', 'lblYomi', 'lblHiScore', 'lblScore', 'lblBonus'];

// A font that has not come by the end of the splash is waited for this much longer at most.
const FONT_WAIT_MS = 5000;

// A window's timer as Qt runs one: a tick every interval from its start until it is stopped.
// Browsers hold timers back in a hidden tab; the due time is kept, so that a tick held back
// comes as soon as the tab is shown again (catchUp), as a minimised desktop window's would
// have come on time.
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

// `titleReady` is called once, when the title window has first filled itself.
export function createPage({ titleReady } = {}) {
    let game = null; // the module, once made
    let texts = null;
    let ended = false;
    // A call into the game that waits on a dialog: the dialog holds every other click, as the
    // desktop's modal boxes do; this holds the timers' and keys' calls that could slip past.
    let waiting = false;

    // The calls that may open a dialog are exports run through ccall, which Asyncify resumes.
    async function call(name, ...args) {
        if (waiting || ended) return;
        waiting = true;
        try {
            await game.ccall(name, null, args.map(() => 'number'), args, { async: true });
        } finally {
            waiting = false;
        }
    }

    // The board's buttons, made once the module tells how many; and the windows' own timings
    // (the splash's stay, each window's wait before it fills itself), as the desktop's.
    const board = [];
    let timings = null;
    $('cmdPass').addEventListener('click', () => call('kf_pass_clicked'));
    for (let i = 0; i < 3; i++) {
        $(`cmdLevel${i}`).addEventListener('click', () => {
            // Browsers start sound only in a gesture: this click is the one that starts it.
            if (game.sound) game.sound.unlock();
            if (!waiting) game.stageChosen(i);
        });
    }

    // Return on a window's button does nothing on the desktop (only Space presses it), and
    // neither does it here.
    for (const id of ['title', 'game']) {
        $(id).addEventListener('keydown', (event) => {
            if (event.key === 'Enter') event.preventDefault();
        });
    }

    // The game window's timers (core's GameTimer: pass, bonus, music check) and each window's
    // own start-up timers. The game's ticks go straight to its exports, even while a call waits
    // on a dialog (web/Bindings.cpp says why not through embind).
    const gameTimers = [
        new Timer(() => game._kf_pass_window_closed()),
        new Timer(() => game._kf_clear_bonus()),
        new Timer(() => game._kf_check_music()),
    ];
    const splashTimer = new Timer(splashDone);
    const titleFill = new Timer(fillTitle);
    const gameStart = new Timer(() => {
        gameStart.stop();
        call('kf_start_stage');
    });
    const allTimers = [...gameTimers, splashTimer, titleFill, gameStart];
    // A hidden tab goes on with its game, as a minimised window does: the time to answer runs
    // on, the pass window closes, the music plays on. What the browser held back comes at once
    // when the tab is shown again, in the order it was due.
    document.addEventListener('visibilitychange', () => {
        if (document.hidden) return;
        const now = performance.now();
        [...allTimers].filter((t) => t.handle).sort((a, b) => a.due - b.due)
            .forEach((t) => t.catchUp(now));
    });

    async function splashDone() {
        splashTimer.stop();
        // The title's texts, and any warning over the splash, wait for the Mincho, so that no
        // text is ever drawn in another face (style.css's font-display).
        await Promise.race([
            document.fonts.load('1em "Kotonohafuda Mincho"', texts.title),
            new Promise((resolve) => setTimeout(resolve, FONT_WAIT_MS)),
        ]).catch(() => {});
        call('kf_splash_done');
    }

    function fillTitle() {
        titleFill.stop();
        const filled = game.titleTexts();
        document.title = filled.caption;
        for (let i = 0; i < 3; i++) {
            $(`cmdLevel${i}`).textContent = filled.stage[i];
            $(`lblBestScore${i}`).textContent = filled.best[i];
            $(`lblWorldScore${i}`).textContent = filled.record[i];
        }
        if (titleReady) titleReady();
        titleReady = null;
    }

    // The browser's own question, only while a game is being played: nothing is saved on
    // leaving, and leaving anywhere else loses nothing.
    function askBeforeLeaving(event) {
        event.preventDefault();
        event.returnValue = '';
    }
    function midGame(yes) {
        if (yes) window.addEventListener('beforeunload', askBeforeLeaving);
        else window.removeEventListener('beforeunload', askBeforeLeaving);
    }

    return {
        // Called once the module is made: the fixed texts of every window go in.
        attach(module) {
            game = module;
            texts = game.texts();
            timings = game.timings();
            for (let i = 0; i < timings.boardSize; i++) {
                const button = document.createElement('button');
                button.type = 'button';
                button.addEventListener('click', () => call('kf_answer_clicked', i));
                board.push(button);
            }
            $('board').append(...board);
            $('splash-picture').alt = texts.title;
            $('lblTitle').textContent = texts.title;
            $('title-prompt').textContent = texts.chooseStage;
            $('title-credit').textContent = texts.credit;
            $('Label1').textContent = texts.bestScoreLabel;
            $('Label2').textContent = texts.scoreLabel;
            $('Label3').textContent = texts.gainLabel;
            $('cmdPass').textContent = texts.pass;
            $('answers-title').textContent = texts.answerListTitle;
            $('cmdTitle').textContent = texts.toTitle;
            $('msgbox-ok').textContent = texts.ok;
        },

        // The start-up: the game decides whether the page may run, then the splash comes.
        begin(anotherCopyOpen) {
            game.start(anotherCopyOpen);
            if (ended) return;
            this.show(0);
            splashTimer.start(timings.splashMs);
        },

        // ---- FlowView ----
        show(window) {
            const name = WINDOWS[window];
            $(name).hidden = false;
            if (name === 'title') {
                // A new title window, as the desktop makes one: the headings until it fills.
                for (let i = 0; i < 3; i++) {
                    $(`cmdLevel${i}`).textContent = '';
                    $(`lblBestScore${i}`).textContent = texts.bestScoreHeading;
                    $(`lblWorldScore${i}`).textContent = texts.worldRecordHeading;
                }
                $('cmdLevel0').focus();
                titleFill.start(timings.fillDelayMs);
            } else if (name === 'game') {
                // A new game window, as the desktop makes one: empty until its rules deal.
                board.forEach((button) => (button.textContent = ''));
                GAME_TEXTS.forEach((id) => id && ($(id).textContent = ''));
                $('cmdPass').disabled = false;
                midGame(true);
                board[0].focus();
                gameStart.start(timings.fillDelayMs);
            }
        },
        close(window) {
            const name = WINDOWS[window];
            $(name).hidden = true;
            if (name === 'game') {
                gameTimers.forEach((t) => t.stop());
                midGame(false);
            }
        },
        alreadyOpen() {
            ended = true;
            const line = $('already-open');
            line.hidden = false;
            line.textContent = $('already-open-text').content.textContent;
        },
        end() {
            ended = true;
            allTimers.forEach((t) => t.stop());
            WINDOWS.forEach((name) => ($(name).hidden = true));
            midGame(false);
        },

        // ---- GameView ----
        // The deal is made in one go of the script, so the page never shows it half done.
        hideGame() {},
        showGame() {},
        setBoardButton(index, caption) {
            const button = board[index];
            button.textContent = caption;
            button.hidden = false;
            button.disabled = false;
        },
        setText(target, text) {
            if (GAME_TEXTS[target]) $(GAME_TEXTS[target]).textContent = text;
            else document.title = text;
        },
        setPassEnabled(enabled) {
            const pass = $('cmdPass');
            // A focused button that is disabled hands the focus on, as a desktop window does.
            if (!enabled && document.activeElement === pass) board[0].focus();
            pass.disabled = !enabled;
        },
        startTimer(timer, ms) {
            gameTimers[timer].start(ms);
        },
        stopTimer(timer) {
            gameTimers[timer].stop();
        },
        showMessage(text, title, warning) {
            return showMessage(text, title, warning);
        },
        showAnswerList(text) {
            midGame(false); // the game is over: nothing is lost by leaving now
            return showAnswerList(text, timings.fillDelayMs);
        },
    };
}
