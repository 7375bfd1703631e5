// The page's sound engine (platform/sound/web/sound.js) over an AudioContext and a fetch of the
// test's own: each sound fetched and decoded once, the last effect asked for wins, the tune's
// end is heard, and failures are silence, with no promise left rejected.
// Run by ctest: node --test SoundEngineTest.mjs

import assert from 'node:assert/strict';
import { test } from 'node:test';

import { createAudio } from '../../../platform/sound/web/audio.js';
import { createSound } from '../../../platform/sound/web/sound.js';

// A rejected promise nobody caught would reach the browser's console as an error.
const uncaught = [];
process.on('unhandledRejection', (reason) => uncaught.push(reason));

// Lets every pending promise of the engine settle.
const settle = () => new Promise((resolve) => setImmediate(resolve));

class FakeSource {
    constructor(buffer) {
        this.buffer = buffer;
        this.started = false;
        this.stopped = false;
    }
    connect() {}
    start() {
        this.started = true;
    }
    stop() {
        this.stopped = true;
        // As in browsers, a stopped source reports its end later.
        setImmediate(() => this.onended?.());
    }
}

// Decodes "good:" bodies; anything else fails the way browsers fail: the error callback, and
// a rejected promise.
class FakeContext {
    static made = 0;
    constructor() {
        FakeContext.made += 1;
        this.state = 'suspended';
        this.destination = {};
        this.sources = [];
        this.decodes = 0;
    }
    resume() {
        this.state = 'running';
        return Promise.resolve();
    }
    createBuffer() {
        return { name: 'silence' };
    }
    createBufferSource() {
        const source = new FakeSource();
        this.sources.push(source);
        return source;
    }
    decodeAudioData(data, ok, fail) {
        this.decodes += 1;
        const text = new TextDecoder().decode(data);
        if (text.startsWith('good:')) {
            const buffer = { name: text.slice(5) };
            ok(buffer);
            return Promise.resolve(buffer);
        }
        const error = new Error('cannot decode');
        fail(error);
        return Promise.reject(error);
    }
}

// The site: url -> body, a status number, or 'offline'. `held` urls answer when released.
function makeSite(files) {
    const site = { fetched: [], held: new Map() };
    site.fetch = (url) => {
        site.fetched.push(url);
        const answer = () => {
            const file = files[url];
            if (file === undefined || file === 'offline')
                return Promise.reject(new TypeError('offline'));
            if (typeof file === 'number') return Promise.resolve({ ok: false, status: file });
            return Promise.resolve({
                ok: true,
                status: 200,
                arrayBuffer: () => Promise.resolve(new TextEncoder().encode(file).buffer),
            });
        };
        if (!site.held.has(url)) return answer();
        return new Promise((resolve) => site.held.set(url, () => resolve(answer())));
    };
    return site;
}

function makeEngine(files) {
    const site = makeSite(files);
    let context = null;
    class Context extends FakeContext {
        constructor() {
            super();
            context = this;
        }
    }
    const sound = createSound({ AudioContext: Context, fetch: site.fetch });
    return { sound, site, context: () => context };
}

const started = (context) =>
    context.sources.filter((s) => s.started && s.buffer && s.buffer.name !== 'silence');

test('an effect is fetched and decoded once, and a new one replaces the one playing', async () => {
    const { sound, site, context } = makeEngine({ 'data/a.wav': 'good:a', 'data/b.wav': 'good:b' });
    assert.equal(sound.playEffect('data/a.wav'), true);
    await settle();
    assert.equal(sound.playEffect('data/a.wav', false), true);
    await settle();
    assert.deepEqual(site.fetched, ['data/a.wav']);
    assert.equal(context().decodes, 1);
    const [first, second] = started(context());
    assert.equal(first.stopped, true);
    assert.equal(second.stopped, false);

    assert.equal(sound.playEffect('data/b.wav', true), true);
    await settle();
    const looping = started(context()).at(-1);
    assert.deepEqual([looping.buffer.name, looping.loop, second.stopped], ['b', true, true]);
    sound.stopEffect();
    assert.equal(looping.stopped, true);
});

test('the last effect asked for wins over an earlier one that decodes later', async () => {
    const { sound, site, context } = makeEngine({
        'data/slow.wav': 'good:slow',
        'data/quick.wav': 'good:quick',
        'data/late.wav': 'good:late',
    });
    site.held.set('data/slow.wav', null);
    sound.playEffect('data/slow.wav');
    sound.playEffect('data/quick.wav');
    await settle();
    site.held.get('data/slow.wav')();
    await settle();
    assert.deepEqual(started(context()).map((s) => s.buffer.name), ['quick']);

    // stopEffect also silences one still on its way.
    site.held.set('data/late.wav', null);
    sound.playEffect('data/late.wav');
    sound.stopEffect();
    await settle();
    site.held.get('data/late.wav')();
    await settle();
    assert.deepEqual(started(context()).map((s) => s.buffer.name), ['quick']);
});

test('a sound that cannot be fetched or decoded is silence, and said so next time', async () => {
    const { sound, site, context } = makeEngine({
        'data/missing.wav': 404,
        'data/noise.wav': 'not audio',
        'data/away.wav': 'offline',
    });
    for (const url of ['data/missing.wav', 'data/noise.wav', 'data/away.wav'])
        assert.equal(sound.playEffect(url), true, `${url}: not known yet`);
    await settle();
    assert.equal(sound.playEffect('data/missing.wav'), false);
    assert.equal(sound.playEffect('data/noise.wav'), false);
    // The network may come back: an offline sound is asked for again.
    assert.equal(sound.playEffect('data/away.wav'), true);
    await settle();
    assert.equal(site.fetched.filter((u) => u === 'data/away.wav').length, 2);
    assert.equal(sound.openMusic('data/noise.wav'), false);
    assert.deepEqual(started(context()), []);
    assert.deepEqual(uncaught, []);
});

test('the tune plays from its start, is heard to end, and starts over', async () => {
    const { sound, context } = makeEngine({ 'data/bgm.mp3': 'good:bgm' });
    assert.equal(sound.musicPlaying(), false);
    assert.equal(sound.openMusic('data/bgm.mp3'), true);
    sound.playMusicFromStart(); // before the decode: starts on arrival
    assert.equal(sound.musicPlaying(), true);
    await settle();
    const [first] = started(context());
    assert.equal(first.loop, false, 'the program loops it, as on the desktop');

    first.onended(); // played to its end
    assert.equal(sound.musicPlaying(), false);
    sound.playMusicFromStart();
    sound.playMusicFromStart(); // a restart: the one just stopped ends later, and must not count
    await settle();
    assert.equal(sound.musicPlaying(), true);
    const [, second, third] = started(context());
    assert.deepEqual([second.stopped, third.stopped], [true, false]);

    sound.stopMusic();
    assert.equal(sound.musicPlaying(), false);
    assert.equal(third.stopped, true);
    sound.playMusicFromStart();
    assert.equal(sound.musicPlaying(), true);
    sound.closeMusic();
    assert.equal(sound.musicPlaying(), false);
    sound.playMusicFromStart();
    assert.equal(sound.musicPlaying(), false, 'nothing is open');
});

test('a tune that turns out not to play is not playing', async () => {
    const { sound } = makeEngine({ 'data/bgm.mp3': 404 });
    assert.equal(sound.openMusic('data/bgm.mp3'), true);
    sound.playMusicFromStart();
    await settle();
    assert.equal(sound.musicPlaying(), false);
    sound.playMusicFromStart();
    assert.equal(sound.musicPlaying(), false);
    assert.deepEqual(uncaught, []);
});

test('a page with no audio answers every call and stays silent', async () => {
    class Refused {
        constructor() {
            throw new Error('no audio output');
        }
    }
    for (const AudioContext of [Refused, undefined]) {
        const site = makeSite({ 'data/a.wav': 'good:a' });
        const sound = createSound({ AudioContext, fetch: site.fetch });
        sound.unlock();
        assert.equal(sound.playEffect('data/a.wav'), false);
        sound.stopEffect();
        assert.equal(sound.openMusic('data/a.wav'), false);
        sound.playMusicFromStart();
        assert.equal(sound.musicPlaying(), false);
        sound.stopMusic();
        sound.closeMusic();
        await settle();
        assert.deepEqual(site.fetched, []);
    }
});

test('unlock resumes the one context, inside the gesture', async () => {
    const made = FakeContext.made;
    const { sound, context } = makeEngine({ 'data/a.wav': 'good:a' });
    assert.equal(FakeContext.made, made, 'no context before it is needed');
    sound.unlock();
    assert.equal(context().state, 'running');
    assert.equal(context().sources.length, 1, 'a silent sound started in the gesture');
    sound.playEffect('data/a.wav');
    sound.unlock();
    await settle();
    assert.equal(FakeContext.made, made + 1);
});

// The press comes before the engine: the context is made and started in it, the tune asked
// for meanwhile waits for the engine, and the engine plays through that context.
test('an engine that comes after the press plays through the context made in it, and takes the tune', async () => {
    const made = FakeContext.made;
    const audio = createAudio(FakeContext);
    const sound = audio.sound;
    assert.equal(FakeContext.made, made, 'no context before the press');
    audio.start();
    const context = audio.context();
    assert.deepEqual([FakeContext.made, context.state, context.sources.length], [made + 1, 'running', 1]);

    // Before the engine: the tune is held and said to play; an effect is not heard.
    assert.equal(sound.playEffect('data/a.wav'), false);
    assert.equal(sound.openMusic('data/old.mp3'), true);
    sound.closeMusic();
    assert.equal(sound.openMusic('data/bgm.mp3'), true);
    assert.equal(sound.musicPlaying(), false);
    sound.playMusicFromStart();
    assert.equal(sound.musicPlaying(), true, 'the program does not restart it every second');

    const site = makeSite({ 'data/bgm.mp3': 'good:bgm', 'data/a.wav': 'good:a' });
    audio.take(createSound({ audio, fetch: site.fetch }));
    await settle();
    assert.deepEqual(site.fetched, ['data/bgm.mp3'], 'only the tune that stands');
    assert.deepEqual(started(context).map((s) => s.buffer.name), ['bgm']);
    assert.equal(sound.musicPlaying(), true);
    assert.equal(sound.playEffect('data/a.wav'), true);
    await settle();
    assert.deepEqual(started(context).map((s) => s.buffer.name), ['bgm', 'a']);
    assert.equal(FakeContext.made, made + 1, 'one context');

    // A tune stopped before the engine came is held, not played.
    const later = createAudio(FakeContext);
    later.sound.openMusic('data/bgm.mp3');
    later.sound.playMusicFromStart();
    later.sound.stopMusic();
    assert.equal(later.sound.musicPlaying(), false);
    later.take(createSound({ audio: later, fetch: makeSite({ 'data/bgm.mp3': 'good:bgm' }).fetch }));
    await settle();
    assert.deepEqual(started(later.context()), []);
});

test('no promise of the engine was left rejected', async () => {
    await settle();
    assert.deepEqual(uncaught, []);
});
