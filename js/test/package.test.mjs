// SPDX-License-Identifier: ISC
// The tarball npm packed (UPVERIFY_TARBALL) as a user gets it: it holds the
// package's files and nothing else, installs with `npm install --offline`
// in a fresh folder, works from require() and import there, and a small
// TypeScript consumer of each kind checks clean under tsc --strict
// (Debian's node-typescript, or UPVERIFY_TSC).
import assert from 'node:assert/strict';
import { execFileSync, spawnSync } from 'node:child_process';
import fs from 'node:fs';
import path from 'node:path';
import test from 'node:test';

import { example, workFolder } from './support.mjs';

const tarball = process.env.UPVERIFY_TARBALL;
const tsc = process.env.UPVERIFY_TSC || 'tsc';
const haveTsc = spawnSync(tsc, ['--version']).status === 0;

test('the tarball holds the package and nothing else', () => {
  const listing = execFileSync('tar', ['-tzf', tarball], { encoding: 'utf8' }).trim().split('\n').sort();
  assert.deepEqual(listing, ['LICENSE', 'README.md', 'package.json', 'upverify.browser.mjs', 'upverify.cjs',
    'upverify.d.ts', 'upverify.mjs', 'upverify.wasm'].map((name) => `package/${name}`));
});

function installed(t) {
  const dir = workFolder(t);
  fs.writeFileSync(path.join(dir, 'package.json'), '{ "name": "consumer", "version": "1.0.0", "private": true }\n');
  execFileSync('npm', ['install', '--offline', '--no-audit', '--no-fund', tarball], { cwd: dir, stdio: 'pipe' });
  return dir;
}

test('it installs offline in a fresh folder and verifies from require() and import', (t) => {
  const dir = installed(t);
  const args = JSON.stringify([example.key, example.dataPath, example.signaturePath]);
  const fromRequire = execFileSync(process.execPath,
    ['-e', `const { verifyFiles } = require('upverify'); console.log(JSON.stringify(verifyFiles(...${args})))`],
    { cwd: dir, encoding: 'utf8' });
  const fromImport = execFileSync(process.execPath, ['--input-type=module', '-e',
    `import { verifyFiles } from 'upverify'; console.log(JSON.stringify(verifyFiles(...${args})))`],
    { cwd: dir, encoding: 'utf8' });
  for (const output of [fromRequire, fromImport]) {
    const result = JSON.parse(output);
    assert.equal(result.ok, true);
    assert.equal(result.trustedComment, example.comment);
  }
});

const consumer = `import { verifyBuffers, Keyring, Verifier, type Result } from 'upverify';

export function installable(key: string, data: Uint8Array, signature: string, running: number): boolean {
  const result: Result = verifyBuffers(key, data, signature);
  if (!result.ok) {
    const why: 'refused' | 'bad_input' | 'unavailable' = result.failureClass;
    console.error(\`Error: \${result.failure} (\${result.kind}, \${why})\`);
    return false;
  }
  const offered = Number(result.trustedComment.replace(/^version:/, ''));
  return result.keyId.length === 8 && offered > running;
}

export function streamed(keys: string[], signature: string, pieces: Iterable<Uint8Array>): string | null {
  const keyring = new Keyring(keys);
  if (keyring.failure !== null) return keyring.failure.failedKey === null ? null : String(keyring.failure.failedKey);
  const verifier: Verifier = keyring.verifier(signature);
  for (const piece of pieces) if (!verifier.update(piece).failed) continue;
  const result = verifier.finish();
  keyring.free();
  return result.ok ? result.trustedComment : null;
}
`;

test('a TypeScript consumer checks clean under tsc --strict, as an ES module and as CommonJS',
  { skip: !haveTsc && `no ${tsc} (apt-get install node-typescript)` }, (t) => {
    const dir = installed(t);
    fs.writeFileSync(path.join(dir, 'esm.mts'), consumer);
    fs.writeFileSync(path.join(dir, 'cjs.cts'), consumer);
    const checked = spawnSync(tsc, ['--strict', '--noEmit', '--module', 'node16', '--moduleResolution', 'node16',
      '--target', 'es2022', 'esm.mts', 'cjs.cts'], { cwd: dir, encoding: 'utf8' });
    assert.equal(checked.status, 0, checked.stdout + checked.stderr);
  });
