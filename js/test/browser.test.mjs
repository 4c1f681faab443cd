// SPDX-License-Identifier: ISC
// The browser build in a real browser: headless Chromium (Debian's
// `chromium`, found on PATH or named by UPVERIFY_CHROMIUM) loads a small page
// from a server on 127.0.0.1 that imports the package as a browser does
// (upverify.browser.mjs, the module fetched beside it), verifies the shipped
// example with verifyBuffers, and feeds a Verifier from a fetch stream that
// the server sends in pieces; the page posts its verdicts back, and the test
// reads them there.
import assert from 'node:assert/strict';
import { spawn, spawnSync } from 'node:child_process';
import fs from 'node:fs';
import http from 'node:http';
import path from 'node:path';
import test from 'node:test';

import { example, examples, packageDir, workFolder } from './support.mjs';

function findChromium() {
  if (process.env.UPVERIFY_CHROMIUM) return process.env.UPVERIFY_CHROMIUM;
  for (const name of ['chromium', 'chromium-browser']) {
    if (spawnSync(name, ['--version'], { stdio: 'ignore' }).status === 0) return name;
  }
  return null;
}
const chromium = findChromium();

const page = `<!doctype html>
<meta charset="utf-8">
<title>upverify in the browser</title>
<script type="module">
const report = (verdict) => fetch('/verdict', { method: 'POST', body: JSON.stringify(verdict) });
try {
  const { verifyBuffers, verifyFiles, Verifier, version } = await import('/upverify.browser.mjs');
  const text = (url) => fetch(url).then((response) => response.text());
  const key = (await text('/update.pub')).trim();
  const signature = await text('/update.bin.sig');
  const data = new Uint8Array(await (await fetch('/update.bin')).arrayBuffer());
  const plain = (result) => ({ ...result, keyId: result.keyId && Array.from(result.keyId) });

  const verifier = new Verifier(key, signature);
  let pieces = 0;
  const reader = (await fetch('/update.bin?in-pieces')).body.getReader();
  for (;;) {
    const { done, value } = await reader.read();
    if (done) break;
    pieces += 1;
    verifier.update(value);
  }
  let files;
  try { verifyFiles(key, 'update.bin', 'update.bin.sig'); files = 'no error'; } catch (error) { files = error.message; }
  report({
    version,
    whole: plain(verifyBuffers(key, data, signature)),
    streamed: plain(verifier.finish()),
    pieces,
    tampered: plain(verifyBuffers(key, data.subarray(1), signature)),
    files,
  });
} catch (error) {
  report({ error: String(error && error.stack || error) });
}
</script>
<p>upverify</p>
`;

const types = { '.mjs': 'text/javascript', '.wasm': 'application/wasm', '.html': 'text/html' };

function serve(onVerdict) {
  const server = http.createServer((request, response) => {
    const url = new URL(request.url, 'http://127.0.0.1');
    if (request.method === 'POST' && url.pathname === '/verdict') {
      let body = '';
      request.on('data', (chunk) => { body += chunk; });
      request.on('end', () => { response.end(); onVerdict(JSON.parse(body)); });
      return;
    }
    const files = {
      '/upverify.browser.mjs': path.join(packageDir, 'upverify.browser.mjs'),
      '/upverify.wasm': path.join(packageDir, 'upverify.wasm'),
      '/update.pub': path.join(examples, 'update.pub'),
      '/update.bin.sig': path.join(examples, 'update.bin.sig'),
      '/update.bin': path.join(examples, 'update.bin'),
    };
    if (url.pathname === '/') {
      response.writeHead(200, { 'content-type': 'text/html' }).end(page);
    } else if (url.pathname === '/update.bin' && url.search === '?in-pieces') {
      // 5 bytes at a time, 30 ms apart, so that the page reads several.
      const bytes = fs.readFileSync(files['/update.bin']);
      response.writeHead(200, { 'content-type': 'application/octet-stream' });
      const send = (at) => {
        if (at >= bytes.length) return response.end();
        response.write(bytes.subarray(at, at + 5));
        setTimeout(send, 30, at + 5);
      };
      send(0);
    } else if (files[url.pathname]) {
      response.writeHead(200, { 'content-type': types[path.extname(url.pathname)] ?? 'application/octet-stream' })
        .end(fs.readFileSync(files[url.pathname]));
    } else {
      response.writeHead(404).end();
    }
  });
  return new Promise((resolve) => server.listen(0, '127.0.0.1', () => resolve(server)));
}

test('the browser build verifies the example in headless Chromium, whole and from a fetch stream',
  { skip: !chromium && 'no chromium on PATH (apt-get install chromium) and no UPVERIFY_CHROMIUM', timeout: 120000 },
  async (t) => {
    let received;
    const verdict = new Promise((resolve) => { received = resolve; });
    const server = await serve(received);
    t.after(() => server.close());
    const flags = ['--headless', '--disable-gpu', '--disable-quic', '--no-first-run', '--disable-background-networking',
      '--disable-component-update', '--disable-sync', `--user-data-dir=${workFolder(t)}`];
    // Chromium's sandbox refuses to run as root.
    if (process.getuid && process.getuid() === 0) flags.push('--no-sandbox');
    const browser = spawn(chromium, [...flags, `http://127.0.0.1:${server.address().port}/`],
      { stdio: ['ignore', 'ignore', 'pipe'], detached: true });
    let log = '';
    browser.stderr.on('data', (chunk) => { log += chunk; });
    const exited = new Promise((resolve) => browser.on('exit', resolve));
    // The browser and the processes it started: one process group, ended
    // by its id.
    t.after(() => { try { process.kill(-browser.pid, 'SIGTERM'); } catch {} return exited; });
    let timer;
    const timeout = new Promise((resolve) => { timer = setTimeout(resolve, 90000, { error: 'no verdict in 90 seconds' }); });
    t.after(() => clearTimeout(timer));
    const result = await Promise.race([verdict, timeout, exited.then((code) => ({ error: `chromium exited (${code})` }))]);
    assert.equal(result.error, undefined, `${result.error}\nchromium said:\n${log.slice(-4000)}`);
    const verified = { ok: true, trustedComment: example.comment, keyId: [237, 100, 152, 199, 192, 115, 16, 37] };
    assert.deepEqual(result.whole, verified);
    assert.deepEqual(result.streamed, verified);
    assert.ok(result.pieces > 1, `the stream came in ${result.pieces} piece(s)`);
    t.diagnostic(`${spawnSync(chromium, ['--version'], { encoding: 'utf8' }).stdout.trim()}: the example verified whole and from a fetch stream of ${result.pieces} pieces`);
    assert.deepEqual(result.tampered, { ok: false, failure: 'InvalidSignature', kind: 'InvalidSignature', failureClass: 'refused' });
    assert.match(result.files, /needs a file system/);
    assert.match(result.version, /^\d+\.\d+\.\d+$/);
  });
