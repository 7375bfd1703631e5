// The page's sound engine, Module.sound: the two effects and the music through Web Audio, for
// the program's sound services (platform/sound/SoundServices_web.cpp), which decide everything
// else. The program never waits on it: fetching and decoding go on in the background, and a
// sound that cannot be fetched or decoded, or a page with no audio output, is silence, never an
// error: every promise is caught, so none of ours reaches the console (a browser still notes a
// fetch that failed, by itself).
//
// The contract, with URLs relative to the page:
//   playEffect(url, loop) -> bool   a new effect replaces the one playing once it is decoded;
//                                   false when the url is known not to play or there is no audio
//   stopEffect()
//   openMusic(url) -> bool          holds the tune in place of any other and fetches it
//   playMusicFromStart()            from its start, as soon as it is decoded
//   stopMusic(), closeMusic()
//   musicPlaying() -> bool          false once the tune has played to its end (the program's
//                                   once-a-second check then plays it again, as on the desktop)
//   unlock()                        called in a press: browsers start audio only in a gesture
//
// It plays through the page's AudioContext (audio.js), which the page may have made and
// started in a press before the engine came.

import { createAudio } from './audio.js';

// `options.audio` is the page's (createAudio); a test may hand in its own AudioContext and
// fetch instead.
export function createSound(options = {}) {
    const sounds = options.audio || createAudio(options.AudioContext || undefined);
    const load = options.fetch || ((url) => globalThis.fetch(url));
    let context = null;
    const audio = () => (context = sounds.context());

    // Each url is fetched and decoded once: url -> promise of its AudioBuffer, or of null when it
    // will not play.
    const buffers = new Map();
    const unplayable = new Set();
    function decode(url) {
        let buffer = buffers.get(url);
        if (!buffer) {
            buffer = Promise.resolve()
                .then(() => load(url))
                .then((response) => {
                    if (!response.ok) throw new Error(`${url}: ${response.status}`);
                    return response.arrayBuffer();
                }, (offline) => {
                    // The network may come back: a later request tries again.
                    buffers.delete(url);
                    throw offline;
                })
                .then((data) => decodeData(context, data))
                .catch(() => {
                    if (buffers.get(url) === buffer) unplayable.add(url);
                    return null;
                });
            buffers.set(url, buffer);
        }
        return buffer;
    }

    function start(buffer, loop) {
        const source = context.createBufferSource();
        source.buffer = buffer;
        source.loop = loop;
        source.connect(context.destination);
        source.start(0);
        return source;
    }

    function silence(source) {
        try {
            source.stop();
        } catch {
            // Older engines refuse to stop a source twice: it is silent either way.
        }
    }

    // The effect: the last request wins, even over an earlier one that decodes later.
    let effect = null;
    let effectRequest = 0;

    // The tune: { url, buffer, dead, playing, source }. `playing` runs from a play to the
    // tune's end, a stop or a close; a play before the decode ends starts it on arrival.
    let tune = null;

    function begin(current) {
        const source = start(current.buffer, false);
        current.source = source;
        // A restart stops the old source too: only the current one's end counts.
        source.onended = () => {
            if (current.source !== source) return;
            current.source = null;
            current.playing = false;
        };
    }

    function stopMusic() {
        if (!tune) return;
        tune.playing = false;
        if (tune.source) {
            const source = tune.source;
            tune.source = null;
            silence(source);
        }
    }

    function closeMusic() {
        stopMusic();
        tune = null;
    }

    return {
        playEffect(url, loop = false) {
            if (!audio() || unplayable.has(url)) return false;
            const request = ++effectRequest;
            decode(url)
                .then((buffer) => {
                    if (!buffer || request !== effectRequest) return;
                    if (effect) silence(effect);
                    effect = start(buffer, loop);
                })
                .catch(() => {});
            return true;
        },

        stopEffect() {
            ++effectRequest;
            if (effect) silence(effect);
            effect = null;
        },

        openMusic(url) {
            closeMusic();
            const dead = !audio() || unplayable.has(url);
            const current = { url, buffer: null, dead, playing: false, source: null };
            tune = current;
            if (current.dead) return false;
            decode(url)
                .then((buffer) => {
                    if (!buffer) {
                        current.dead = true;
                        current.playing = false;
                        return;
                    }
                    current.buffer = buffer;
                    if (tune === current && current.playing && !current.source) begin(current);
                })
                .catch(() => {
                    current.dead = true;
                    current.playing = false;
                });
            return true;
        },

        playMusicFromStart() {
            if (!tune || tune.dead) return;
            stopMusic();
            tune.playing = true;
            if (tune.buffer) {
                try {
                    begin(tune);
                } catch {
                    tune.playing = false;
                }
            }
        },

        stopMusic,
        closeMusic,

        musicPlaying() {
            return !!tune && tune.playing;
        },

        unlock() {
            sounds.start();
        },
    };
}

// decodeAudioData with a promise, also where it takes only callbacks (older Safari). Where it
// does both, the rejected promise is caught too, so that it is not reported as unhandled.
function decodeData(context, data) {
    return new Promise((resolve, reject) => {
        const decoded = context.decodeAudioData(data, resolve, reject);
        if (decoded && decoded.catch) decoded.catch(reject);
    });
}
