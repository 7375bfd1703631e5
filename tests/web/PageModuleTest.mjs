// The page's module driven as web/site/js/page.js drives it, with a page of the test's own
// that keeps what the module shows (the open windows, every control's text, the box that is
// up), runs its timers on the test's clock and hands the module its events as a player would:
// the windows, a perfect game twice, the gain cleared under the end message, the score file
// refused by the browser (node has no localStorage), events of a window that is gone, and a
// second copy that ends before anything is shown.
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

// The module's timers and box answers are numbers the page only hands back; the test names
// them in core's order to drive them.
const TIMER = ['Timer1', 'TitleInit', 'GameInit', 'TimerPass', 'TimerBonus', 'BGM_Check', 'AnswerInit'];
const OK = 0;

function fakePage() {
    const page = { calls: [], texts: {}, enabled: {}, box: null, timers: new Map(), now: 0, game: null };
    const key = (w, c, i = 0) => `${w}/${c}/${i}`;
    Object.assign(page, {
        open: (w) => {
            page.calls.push(`open ${w}`);
            for (const k of Object.keys(page.texts)) if (k.startsWith(`${w}/`)) delete page.texts[k];
        },
        close: (w) => page.calls.push(`close ${w}`),
        setVisible: () => {},
        setText: (w, c, i, text) => (page.texts[key(w, c, i)] = text),
        setEnabled: (w, c, i, on) => (page.enabled[key(w, c, i)] = on),
        startTimer: (timer, ms) => page.timers.set(TIMER[timer], { id: timer, ms, due: page.now + ms }),
        stopTimer: (timer) => page.timers.delete(TIMER[timer]),
        showBox: (box) => {
            assert.equal(page.box, null, 'one box at a time');
            page.box = box;
        },
        end: () => page.calls.push('end'),
        text: (w, c, i) => page.texts[key(w, c, i)] ?? '',
        // Moves the clock by `ms`, firing each timer as it comes due, in order.
        wait(ms) {
            const until = page.now + ms;
            for (;;) {
                const next = [...page.timers.values()].filter((t) => t.due <= until)
                    .sort((a, b) => a.due - b.due)[0];
                if (!next) break;
                page.now = next.due;
                next.due += next.ms;
                page.game.timerFired(next.id);
            }
            page.now = until;
        },
        // Presses a button of the box that is up; gives the box.
        closeBox(expected, answer = OK) {
            const box = page.box;
            assert.ok(box, `a box is up (${expected.title ?? ''})`);
            for (const [k, value] of Object.entries(expected)) assert.equal(box[k], value, k);
            page.box = null;
            page.game.boxClosed(answer);
            return box;
        },
    });
    return page;
}

const silent = {
    playEffect: () => false, stopEffect() {}, openMusic: () => false, playMusicFromStart() {},
    stopMusic() {}, closeMusic() {}, musicPlaying: () => false, unlock() {},
};

async function startedGame() {
    const page = fakePage();
    page.game = await createGame({ page, sound: silent });
    return [page, page.game];
}

// ---- the start, the title, and a perfect game with its end ----
{
    const [page, game] = await startedGame();
    assert.deepEqual([game.stageCount, game.boardColumns * game.boardRows], [3, 36]);

    game.start(false);
    assert.deepEqual(page.calls, ['open splash']);
    assert.equal(page.timers.get('Timer1').ms, 3000);

    // No stored scores: the file is made at once, which a browser without storage refuses;
    // the warning comes over the splash, and only once it is closed does the title come.
    page.wait(3000);
    page.calls.length = 0;
    page.wait(10000);
    assert.deepEqual(page.calls, [], 'nothing more while the warning is up');
    page.closeBox({ over: 'splash', icon: 'warning', title: 'エラー', text: 'ハイスコアを保存できませんでした。' });
    assert.deepEqual(page.calls, ['open title', 'close splash']);
    assert.equal(page.text('title', 'lblTitle'), 'ことのは札');
    assert.equal(page.text('title', 'cmdLevel', 0), '', 'empty until it fills itself');
    page.wait(50);
    assert.equal(page.text('title', 'Caption'), 'ことのは札 Ver1.00');
    assert.deepEqual([0, 1, 2].map((i) => page.text('title', 'cmdLevel', i)), ['初級', '上級', 'おまけ']);
    assert.deepEqual([0, 1, 2].map((i) => page.text('title', 'lblBestScore', i)),
        ['最高得点：10000', '最高得点：10000', '最高得点：10000']);
    assert.equal(page.text('title', 'lblWorldScore', 0), '世界記録：110010');
    assert.deepEqual([game.titleFilled(), game.gameInPlay()], [true, false]);

    // A score file handed in, byte for byte: the module's own is taken (this storage cannot
    // keep it, which is said); the same with a byte above 0x7F is refused as damaged.
    const own = new TextEncoder().encode(game.scoreFileBytes());
    game.offerScores(own);
    page.closeBox({ over: 'title', icon: 'warning', title: 'エラー', text: 'ハイスコアを保存できませんでした。' });
    game.offerScores(new Uint8Array([...own, 0x0d, 0x0a].map((b, i) => (i === 0 ? 0xb1 : b))));
    page.closeBox({ over: 'title', icon: 'warning', title: 'エラー', text: 'ハイスコアのデータが壊れています。ハイスコアを初期化します。' });
    assert.equal(page.text('title', 'lblBestScore', 0), '最高得点：10000', 'nothing changed');

    for (let round = 0; round < 2; round++) {
        page.calls.length = 0;
        game.pressed('title', 'cmdLevel', 0);
        assert.deepEqual(page.calls, ['open game', 'close title']);
        assert.deepEqual([game.titleFilled(), game.gameInPlay()], [false, true]);
        assert.equal(page.text('game', 'cmdPass'), 'パス');

        // The start message holds the rules: no question until it is closed.
        page.wait(50);
        assert.equal(page.text('game', 'lblShutsudai'), '');
        game.pressed('game', 'cmdKanji', 0);
        page.closeBox({ over: 'game', icon: '', title: 'ゲームスタート', text: '初級ステージ開始！' });
        assert.equal(page.text('game', 'lblShutsudai'), '1問目');
        assert.deepEqual([page.timers.get('TimerPass')?.ms, page.timers.get('BGM_Check')?.ms], [5000, 1000]);

        for (let q = 0; q < 30; q++) {
            const right = Array.from({ length: 36 }, (_, i) => page.text('game', 'cmdKanji', i))
                .indexOf(kanjiOf[page.text('game', 'lblYomi')]);
            assert.ok(right >= 0, `the answer to ${page.text('game', 'lblYomi')} is on the board`);
            game.pressed('game', 'cmdKanji', right);
        }
        // A new best: the save is refused and said so, then the end message. While it is up
        // the gain's timer still clears the gain, as on the desktop.
        const best = round === 0;
        if (best) page.closeBox({ icon: 'warning', title: 'エラー', text: 'ハイスコアを保存できませんでした。' });
        assert.equal(page.box.title, 'ゲームオーバー');
        assert.equal(page.box.text,
            best ? 'そこまで！得点= 110250\n最高得点更新！おめでとう！！' : 'そこまで！得点= 110250');
        assert.deepEqual(page.box.buttons, [{ answer: OK, caption: 'OK' }]);
        assert.notEqual(page.text('game', 'lblBonus'), '');
        page.wait(1000);
        assert.equal(page.text('game', 'lblBonus'), '');
        page.calls.length = 0;
        page.closeBox({ title: 'ゲームオーバー' });

        // The answer list comes over the game window, which stays until the list is closed.
        assert.deepEqual(page.calls, ['open answers']);
        assert.equal(page.text('answers', 'cmdTitle'), 'タイトルへ');
        page.wait(50);
        const list = page.text('answers', 'txtAnswer');
        const lines = list.split('\n');
        assert.equal(lines[0], '＜問題と正解＞');
        assert.ok(!list.includes('\r'), 'the list has LF line breaks');
        assert.equal(lines.filter((line) => /^Q\d+ /.test(line)).length, 30);
        assert.match(lines[2], /^Q1 \S+ ・・・ \S+$/);
        page.calls.length = 0;
        game.pressed('answers', 'cmdTitle', 0);
        assert.deepEqual(page.calls, ['close answers', 'close game', 'open title']);
        page.wait(50);
        assert.equal(page.text('title', 'lblBestScore', 0), '最高得点：110250');
        assert.deepEqual([...page.timers.keys()], [], 'nothing ticks at the title');

        // Events of a closed game window reach no rules.
        page.calls.length = 0;
        for (const timer of ['TimerPass', 'BGM_Check', 'TimerBonus']) game.timerFired(TIMER.indexOf(timer));
        game.pressed('game', 'cmdKanji', 0);
        game.pressed('nowhere', 'cmdKanji', 0);
        game.boxClosed(OK);
        assert.equal(page.box, null);
        assert.deepEqual(page.calls, []);
    }
}

// ---- a second copy: it ends before anything is shown ----
{
    const [page, game] = await startedGame();
    game.start(true);
    assert.deepEqual(page.calls, ['end']);
    assert.equal(game.endedAsSecondCopy(), true);
    assert.deepEqual([...page.timers.keys()], []);
}

console.log('page module: ok');
