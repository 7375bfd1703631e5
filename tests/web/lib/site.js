// The site under test served on 127.0.0.1 by Python's own server, on a port the system picks,
// and what the tests take from the game's own source: the stage tables.
import { execFileSync, spawn } from 'node:child_process';
import { appendFileSync, copyFileSync, cpSync, mkdtempSync, readFileSync } from 'node:fs';
import os from 'node:os';
import { fileURLToPath } from 'node:url';
import path from 'node:path';

export const repo = path.resolve(path.dirname(fileURLToPath(import.meta.url)), '../../..');

// Python's own server, but that it answers each path of `slow` (path → ms) that much later, as
// a slow route would; it logs and announces itself as the plain server does.
const slowServer = `
import http.server, sys, time
slow = dict((p, int(ms)) for p, ms in (a.rsplit("=", 1) for a in sys.argv[2:]))
class Handler(http.server.SimpleHTTPRequestHandler):
    def do_GET(self):
        time.sleep(slow.get(self.path.split("?")[0], 0) / 1000)
        super().do_GET()
server = http.server.ThreadingHTTPServer(("127.0.0.1", int(sys.argv[1])), Handler)
print(f"Serving HTTP on 127.0.0.1 port {server.server_address[1]}", flush=True)
server.serve_forever()
`;

// Serves `folder` until stop(); `url` is the address of `page` under it ("" or "site/").
// Port 0 makes the system choose a free port, so that tests running side by side never meet.
export async function serve(folder, page = '', port = 0, { slow = {} } = {}) {
    const args = Object.keys(slow).length
        ? ['-u', '-c', slowServer, String(port), ...Object.entries(slow).map(([p, ms]) => `${p}=${ms}`)]
        : ['-u', '-m', 'http.server', String(port), '--bind', '127.0.0.1'];
    const child = spawn('python3', args, { cwd: folder, stdio: ['ignore', 'pipe', 'pipe'] });
    const requests = [];
    let buffered = '';
    child.stderr.on('data', (d) => {
        buffered += d;
        const lines = buffered.split('\n');
        buffered = lines.pop();
        for (const l of lines) {
            const m = / "(GET|HEAD|POST) ([^ ]+) /.exec(l);
            if (m) requests.push(m[2]);
        }
    });
    const chosen = await new Promise((resolve, reject) => {
        const timer = setTimeout(() => reject(new Error('the server did not start in 10 s')), 10000);
        let out = '';
        child.stdout.on('data', (d) => {
            out += d;
            const m = /port (\d+)/.exec(out);
            if (m) {
                clearTimeout(timer);
                resolve(Number(m[1]));
            }
        });
        child.on('exit', (code) => reject(new Error(`the server ended (${code})`)));
    });
    const origin = `http://127.0.0.1:${chosen}`;
    return {
        port: chosen,
        origin,
        url: `${origin}/${page}`,
        requests,
        async stop() {
            if (child.exitCode !== null || child.signalCode !== null) return;
            const ended = new Promise((r) => child.once('exit', r));
            child.kill('SIGTERM');
            await ended;
        },
    };
}

// The stage tables as the game has them: for each stage, the reading → kanji of every word.
export function stageTables() {
    const source = readFileSync(path.join(repo, 'core/modQuizData.cpp'), 'utf8');
    const tables = [];
    for (const m of source.matchAll(/kStage(\d)Words\[\] = \{([\s\S]*?)\n\};/g)) {
        const kanjiOf = new Map();
        for (const [, kanji, yomi] of m[2].matchAll(/\{ "([^"]+)", "([^"]+)" \}/g))
            kanjiOf.set(yomi, kanji);
        tables[Number(m[1])] = kanjiOf;
    }
    if (tables.length !== 3 || tables.some((t) => !t || t.size < 36))
        throw new Error('the stage tables were not found in core/modQuizData.cpp');
    return tables;
}

// A copy of the built site in a folder of its own (the caller removes it).
export function copySite(site, prefix = 'kf-web-copy-') {
    const folder = mkdtempSync(path.join(os.tmpdir(), prefix));
    cpSync(site, folder, { recursive: true });
    return folder;
}

// Makes the site in `folder` the next version, as a new build would: its page and its style
// sheet end with a comment of `mark`, and the service worker is made again from the source
// by the build's own step, with the new files' hashes and version.
export function nextVersion(folder, mark) {
    appendFileSync(path.join(folder, 'index.html'), `<!-- ${mark} -->\n`);
    appendFileSync(path.join(folder, 'style.css'), `/* ${mark} */\n`);
    copyFileSync(path.join(repo, 'web/site/sw.js'), path.join(folder, 'sw.js'));
    execFileSync('python3', [path.join(repo, 'scripts/web-precache.py'), folder], { stdio: 'ignore' });
}
