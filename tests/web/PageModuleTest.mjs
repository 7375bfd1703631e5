// The page's module driven as web/site/js/page.js drives it, with a page of the test's own
// that records every call and answers each dialog when the test says: the flow's windows, the
// game window's calls, the modal calls that hold the C++ until their dialog is closed, a timer
// that ticks while a dialog is up (and the waiting call still settles), the score file refused
// by the browser (node has no localStorage), one GameRules per game window, and a second copy
// that only says so.
//
//   node --no-experimental-fetch PageModuleTest.mjs web_module_node.js modQuizData.cpp

import assert from 'node:assert/strict';
import { readFileSync } from 'node:fs';
import { createRequire } from 'node:module';
import path from 'node:path';

const [modulePath, tablePath] = process.argv.slice(2);
const createGame = createRequire(import.meta.url)(path.resolve(modulePath));
const stage = readFileSync(tablePath, 'utf8').split('kStage0Words')[1].split('};')[0];
const kanjiOf = Object.fromEntries(
    [...stage.matchAll(/\{ "([^"]+)", "([^"]+)" \}/g)].map(([, kanji, yomi]) => [yomi, kanji]));

const TEXT = ['caption', 'level', 'shutsudai', 'yomi', 'hiScore', 'score', 'bonus'];

function fakePage() {
    const page = { calls: [], board: [], texts: {}, dialogs: [], timers: new Set() };
    const note = (...call) => page.calls.push(call.join(' '));
    Object.assign(page, {
        show: (w) => note('show', w),
        close: (w) => note('close', w),
        alreadyOpen: () => note('alreadyOpen'),
        end: () => note('end'),
        hideGame: () => {},
        showGame: () => {},
        setBoardButton: (i, caption) => (page.board[i] = caption),
        setText: (target, text) => (page.texts[TEXT[target]] = text),
        setPassEnabled: (on) => note('pass', on),
        startTimer: (timer, ms) => page.timers.add(`${timer}:${ms}`),
        stopTimer: (timer) => [...page.timers].filter((t) => t.startsWith(`${timer}:`))
            .forEach((t) => page.timers.delete(t)),
        // A dialog stays up until the test closes it.
        showMessage: (text, title, warning) => new Promise((close) =>
            page.dialogs.push({ kind: warning ? 'warning' : 'message', text, title, close })),
        showAnswerList: (text) => new Promise((close) =>
            page.dialogs.push({ kind: 'answers', text, close })),
    });
    return page;
}

const silent = {
    playEffect: () => false, stopEffect() {}, openMusic: () => false, playMusicFromStart() {},
    stopMusic() {}, closeMusic() {}, musicPlaying: () => false, unlock() {},
};

const call = (game, name, ...args) =>
    game.ccall(name, null, args.map(() => 'number'), args, { async: true });

// Lets the module's promises and the dialogs' settle.
const settle = () => new Promise((resolve) => setTimeout(resolve, 0));

async function closeDialog(page, expected) {
    await settle();
    assert.equal(page.dialogs.length, 1, `one dialog is up, not ${page.dialogs.length}`);
    const dialog = page.dialogs.shift();
    for (const [key, value] of Object.entries(expected)) assert.equal(dialog[key], value, key);
    dialog.close();
    await settle();
    return dialog;
}

// ---- the start, the title, and a perfect game with its end ----
{
    const page = fakePage();
    const game = await createGame({ page, sound: silent });
    const texts = game.texts();
    assert.equal(texts.title, 'ことのは札');
    assert.equal(texts.toTitle, 'タイトルへ');

    game.start(false);
    assert.deepEqual(page.calls, []);

    // No stored scores: the file is made at once, which a browser without storage refuses;
    // the warning comes over the splash, and only once it is closed does the title come.
    const splash = call(game, 'kf_splash_done');
    await closeDialog(page, { kind: 'warning', title: 'エラー', text: 'ハイスコアを保存できませんでした。' });
    await splash;
    assert.deepEqual(page.calls, ['show 1', 'close 0']);
    const title = game.titleTexts();
    assert.equal(title.caption, 'ことのは札 Ver1.00');
    assert.deepEqual(title.stage, ['初級', '上級', 'おまけ']);
    assert.deepEqual(title.best, ['最高得点：10000', '最高得点：10000', '最高得点：10000']);
    assert.equal(title.record[0], '世界記録：110010');

    for (let round = 0; round < 2; round++) {
        page.calls.length = 0;
        game.stageChosen(0);
        assert.deepEqual(page.calls, ['show 2', 'close 1']);

        // The start message holds the rules: no question until it is closed.
        const starting = call(game, 'kf_start_stage');
        await settle();
        assert.equal(page.texts.shutsudai, '');
        await closeDialog(page, { kind: 'message', title: 'ゲームスタート', text: '初級ステージ開始！' });
        await starting;
        assert.equal(page.texts.shutsudai, '1問目');
        assert.ok(page.timers.has('0:5000') && page.timers.has('2:1000'), [...page.timers].join());

        let last;
        for (let q = 0; q < 30; q++) {
            const right = page.board.indexOf(kanjiOf[page.texts.yomi]);
            assert.ok(right >= 0, `the answer to ${page.texts.yomi} is on the board`);
            last = call(game, 'kf_answer_clicked', right);
            if (q < 29) await last;
        }
        // A new best: the save is refused and said so, then the end message. While it is up
        // the gain's timer still clears the gain, as on the desktop.
        const best = round === 0;
        if (best) {
            await closeDialog(page, { kind: 'warning', text: 'ハイスコアを保存できませんでした。' });
        }
        await settle();
        assert.equal(page.dialogs[0].title, 'ゲームオーバー');
        assert.equal(page.dialogs[0].text,
            best ? 'そこまで！得点= 110250\n最高得点更新！おめでとう！！' : 'そこまで！得点= 110250');
        assert.notEqual(page.texts.bonus, '');
        game._kf_clear_bonus();
        assert.equal(page.texts.bonus, '');
        page.calls.length = 0;
        await closeDialog(page, { title: 'ゲームオーバー' });

        const list = page.dialogs[0].text;
        const lines = list.split('\n');
        assert.equal(lines[0], '＜問題と正解＞');
        assert.ok(!list.includes('\r'), 'the list has LF line breaks');
        assert.equal(lines.filter((line) => /^Q\d+ /.test(line)).length, 30);
        assert.match(lines[2], /^Q1 \S+ ・・・ \S+$/);
        assert.deepEqual(page.calls, []); // the game window stays until the list is closed
        await closeDialog(page, { kind: 'answers' });
        await last;
        assert.deepEqual(page.calls, ['close 2', 'show 1']);
        assert.equal(game.titleTexts().best[0], '最高得点：110250');

        // Events of a closed game window reach no rules.
        game._kf_pass_window_closed();
        game._kf_check_music();
        await call(game, 'kf_answer_clicked', 0);
        assert.equal(page.dialogs.length, 0);
    }
}

// ---- a second copy: one line, nothing else ----
{
    const page = fakePage();
    const game = await createGame({ page, sound: silent });
    game.start(true);
    assert.deepEqual(page.calls, ['alreadyOpen']);
}

console.log('page module: ok');
