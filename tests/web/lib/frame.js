// The site in a frame of a given size on a page of the test's own, so that every engine gets a
// phone's viewport (WebKit's MiniBrowser keeps its window wider than a phone), and what a test
// does there from its own page.
import { mkdtempSync, rmSync, symlinkSync, writeFileSync } from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { serve } from './site.js';

// Phones upright and across with their browser's bars showing, a tablet, desktops.
export const viewports = [[320, 460], [320, 568], [375, 548], [390, 844], [568, 320], [844, 390], [1024, 768], [1280, 800]];

// A page of the test's own with the site in a frame, the frame as large as the viewport tried.
export async function framedSite(site) {
    const parent = mkdtempSync(path.join(os.tmpdir(), 'kf-web-frame-'));
    symlinkSync(path.resolve(site), path.join(parent, 'site'));
    writeFileSync(path.join(parent, 'frame.html'), '<!doctype html><html><head><link rel="icon" href="data:,"></head><body style="margin:0">'
        + '<iframe id="site" src="site/" style="border:0;display:block;width:1280px;height:800px"></iframe></body></html>');
    const server = await serve(parent, 'frame.html');
    return {
        server,
        async stop() {
            await server.stop();
            rmSync(parent, { recursive: true, force: true });
        },
    };
}

// Runs in the test's page: sizes the frame and waits for the page inside to lay itself out.
export const sizeFrame = ([width, height]) => new Promise((resolve) => {
    const frame = document.getElementById('site');
    frame.style.width = `${width}px`;
    frame.style.height = `${height}px`;
    const w = frame.contentWindow;
    w.requestAnimationFrame(() => w.requestAnimationFrame(() => resolve(true)));
});

// Runs in the test's page: the framed page's button whose text is `text`, clicked.
export const press = (text) => {
    const doc = document.getElementById('site').contentDocument;
    const button = [...doc.querySelectorAll('button')].find((b) => b.textContent === text && !b.disabled);
    if (button) button.click();
    return !!button;
};

// Waits in the test's page until `probe` (run there) gives a truthy answer, 20 s at most.
export async function until(s, what, probe, ...args) {
    const end = Date.now() + 20000;
    for (;;) {
        const got = await s.eval(probe, ...args);
        if (got) return got;
        if (Date.now() > end) throw new Error(`timed out waiting for ${what}`);
        await new Promise((r) => setTimeout(r, 50));
    }
}
export const showing = (selector, text) => {
    const doc = document.getElementById('site').contentDocument;
    const e = doc && doc.querySelector(selector);
    return !!e && e.getClientRects().length > 0 && (text === undefined || e.textContent.includes(text));
};

