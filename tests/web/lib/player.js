// A player at the page: what they see and click, found by role and accessible name, with the
// texts the desktop shows.
import assert from 'node:assert/strict';

export const stageNames = ['初級', '上級', 'おまけ'];
export const worldRecords = [110010, 106466, 107396];
export const texts = {
    caption: 'ことのは札 Ver1.00',
    damaged: 'ハイスコアのデータが壊れています。ハイスコアを初期化します。',
    notSaved: 'ハイスコアを保存できませんでした。',
    errorTitle: 'エラー',
    alreadyOpen: 'ことのは札はすでに別のタブかウィンドウで開いています。',
};

// A quick answer (under half a second) to every question, the combo rising from 1 to 30:
// 1500 × (combo + 9) / 10 each.
export const quickPerfectScore = Array.from({ length: 30 }, (_, i) => Math.floor((1500 * (i + 1 + 9)) / 10))
    .reduce((a, b) => a + b, 0);

export async function titleShown(s, timeout = 20000) {
    return await s.find('button', stageNames[0], timeout);
}

// The title's best and record scores as shown, stage by stage.
export async function titleScores(s) {
    const shown = await s.eval(() => document.body.innerText);
    const numbers = (heading) => [...shown.matchAll(new RegExp(`${heading}(\\d+)`, 'g'))].map((m) => Number(m[1]));
    return { best: numbers('最高得点：'), record: numbers('世界記録：') };
}

// The modal dialog named `title`: its text (the description, line breaks kept) once it is up.
export async function messageBox(s, title, timeout = 10000) {
    const box = await s.find('dialog', title, timeout);
    const seen = await s.call(box, (d) => {
        // The text as drawn: a line break shows where the text's white space keeps it, or
        // as <br>. (WebKit's innerText loses the breaks inside a modal dialog.)
        const shown = (node) => {
            if (node.nodeType === Node.TEXT_NODE) {
                const ws = getComputedStyle(node.parentElement).whiteSpace;
                const keeps = /pre|break-spaces/.test(ws);
                return keeps ? node.data.replace(/\r\n?/g, '\n') : node.data.replace(/\s+/g, ' ');
            }
            if (node.nodeName === 'BR') return '\n';
            if (node.nodeType !== Node.ELEMENT_NODE || getComputedStyle(node).display === 'none') return '';
            return [...node.childNodes].map(shown).join('');
        };
        return {
            modal: d.getAttribute('aria-modal'),
            text: (d.getAttribute('aria-describedby') ?? '').split(/\s+/).filter(Boolean)
                .map((id) => shown(document.getElementById(id)).trim()).join('\n'),
        };
    });
    assert.equal(seen.modal, 'true', `the box ${title} is modal`);
    return { box, title, text: seen.text };
}

export async function pressOk(s, box) {
    await s.click(await s.find('button', 'OK'));
    await s.gone('dialog', box.title);
}

// Waits in the page for question `want` ("7問目") and gives its reading.
const questionUp = (number, want, reading) => new Promise((resolve, reject) => {
    const start = performance.now();
    const look = () => {
        if (number.textContent === want && reading.textContent) resolve(reading.textContent);
        else if (performance.now() - start > 8000) reject(new Error(`${want} never came (${number.textContent})`));
        else setTimeout(look, 2);
    };
    look();
});

// Chooses `stage` on the title, takes the start message and answers the first `count`
// questions right, each at once (`beforeAnswer(q)` is awaited first, when given). Gives the
// questions asked (reading, kanji) and the score shown; after the 30th the end message is up.
export async function playStage(s, stage, table, beforeAnswer = async () => {}, count = 30) {
    await s.click(await s.find('button', stageNames[stage]));
    const start = await messageBox(s, 'ゲームスタート');
    assert.equal(start.text, `${stageNames[stage]}ステージ開始！`);
    await s.warm('button');
    await pressOk(s, start);

    const number = await s.find('status', '問題番号');
    const reading = await s.find('status', '読み');
    const score = await s.find('status', '得点');
    const asked = [];
    for (let q = 1; q <= count; ++q) {
        const yomi = await s.call(number, questionUp, `${q}問目`, reading);
        const kanji = table.get(yomi);
        assert.ok(kanji, `the reading ${yomi} is in the stage's table`);
        await beforeAnswer(q);
        await s.click(await s.find('button', kanji, 5000));
        asked.push([yomi, kanji]);
    }
    return { asked, score: Number(await s.call(score, (e) => e.textContent)) };
}

// What the desktop's answer list says for these questions, with the line breaks a text
// box gives.
export function answerListFor(asked) {
    return '＜問題と正解＞\n\n' + asked.map(([yomi, kanji], i) => `Q${i + 1} ${yomi} ・・・ ${kanji}\n\n`).join('');
}

// The answer list's text once it has filled itself (a moment after it opens, as on the
// desktop, whose text box shows its loaded text until then), and whether it is read-only.
export async function answerListText(s) {
    await s.find('dialog', '問題と正解');
    const box = await s.find('textbox', '問題と正解');
    return await s.call(box, (e) => new Promise((resolve) => {
        const start = performance.now();
        const look = () => {
            if (e.value.startsWith('＜問題と正解＞') || performance.now() - start > 5000)
                resolve({ value: e.value, readOnly: e.readOnly || e.getAttribute('aria-readonly') === 'true' });
            else setTimeout(look, 10);
        };
        look();
    }));
}

// The answer list: its text, then タイトルへ, back to the title.
export async function answerList(s) {
    const shown = await answerListText(s);
    assert.ok(shown.readOnly, 'the answer list is read-only');
    await s.click(await s.find('button', 'タイトルへ'));
    await s.gone('dialog', '問題と正解');
    await titleShown(s);
    return shown.value;
}

// Every resource the page asked for, from its own origin only.
export async function foreignRequests(s) {
    return await s.eval(() => performance.getEntriesByType('resource').map((e) => e.name)
        .concat(performance.getEntriesByType('navigation').map((e) => e.name))
        .filter((u) => new URL(u).origin !== location.origin));
}
