// A static host of the test's own, on 127.0.0.1 at a port the system picks: every response
// says `Cache-Control: no-store`, so that across a reload or with the host gone only the
// service worker can have kept anything (the browser's HTTP cache would otherwise answer for
// it), and on request it has a habit of several popular hosts: `…/index.html` redirected to
// `…/`; or it misses files, or sends a policy of its own.
import { createReadStream, statSync } from 'node:fs';
import { createServer } from 'node:http';
import path from 'node:path';

const types = {
    '.html': 'text/html; charset=utf-8',
    '.css': 'text/css; charset=utf-8',
    '.js': 'text/javascript; charset=utf-8',
    '.wasm': 'application/wasm',
    '.webmanifest': 'application/manifest+json',
    '.json': 'application/json',
    '.png': 'image/png',
    '.svg': 'image/svg+xml',
    '.woff2': 'font/woff2',
    '.mp3': 'audio/mpeg',
    '.wav': 'audio/wav',
    '.txt': 'text/plain; charset=utf-8',
};

// `missing`: paths answered 404 as if the file were not there; `headers`: sent with every
// answer (a policy of the host's own).
export async function host(folder, { redirectIndex = false, missing = [], headers: own = {} } = {}) {
    const root = path.resolve(folder);
    const requests = [];
    const server = createServer((req, res) => {
        const url = new URL(req.url, 'http://host');
        requests.push(url.pathname);
        const answer = (status, headers = {}) => res.writeHead(status, { 'Cache-Control': 'no-store', ...own, ...headers });
        let name = decodeURIComponent(url.pathname);
        if (redirectIndex && name.endsWith('/index.html')) {
            answer(301, { Location: url.pathname.slice(0, -'index.html'.length) + url.search });
            res.end();
            return;
        }
        if (name.endsWith('/')) name += 'index.html';
        const file = path.join(root, path.normalize(name));
        let stat = null;
        try {
            stat = file.startsWith(root + path.sep) ? statSync(file) : null;
        } catch {
            // no such file
        }
        if (stat?.isDirectory()) {
            answer(301, { Location: `${url.pathname}/${url.search}` });
            res.end();
        } else if (!stat?.isFile() || !['GET', 'HEAD'].includes(req.method) || missing.includes(url.pathname)) {
            answer(404, { 'Content-Type': 'text/plain' });
            res.end('not found');
        } else {
            answer(200, { 'Content-Type': types[path.extname(file)] ?? 'application/octet-stream',
                'Content-Length': stat.size });
            if (req.method === 'HEAD') res.end();
            else createReadStream(file).pipe(res);
        }
    });
    await new Promise((resolve, reject) => {
        server.once('error', reject);
        server.listen(0, '127.0.0.1', resolve);
    });
    const origin = `http://127.0.0.1:${server.address().port}`;
    return {
        origin,
        url: (page = '') => `${origin}/${page}`,
        requests,
        async stop() {
            if (!server.listening) return;
            const closed = new Promise((resolve) => server.close(resolve));
            server.closeAllConnections();
            await closed;
        },
    };
}
