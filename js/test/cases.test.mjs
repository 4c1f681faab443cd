// SPDX-License-Identifier: ISC
// Every case of tests/vectors/cli.json with three arguments gives the
// command's verdict through verifyFiles (from import and from require), and,
// where both paths name regular files, through verifyBuffers and a Verifier
// fed whole, a byte at a time and in uneven pieces: the failure is the
// command's line without "Error: " and the line feed.
import assert from 'node:assert/strict';
import fs from 'node:fs';
import path from 'node:path';
import test from 'node:test';

import { required, upverify, vectors, workFolder } from './support.mjs';

const cases = JSON.parse(fs.readFileSync(path.join(vectors, 'cli.json'), 'utf8')).cases
  .filter((c) => c.arguments.length === 3);

// Where the module's file errors differ from the command's on Linux: the
// error numbers inside Os { ... } are the module's (emscripten's C library,
// musl with WASI's numbers); the kinds and messages are the same.
const moduleErrno = { 2: 44, 20: 54, 21: 31 };
function onThisPlatform(failure) {
  return failure.replace(/^Os \{ code: (\d+),/, (line, code) => {
    assert.ok(code in moduleErrno, `no module error number for Linux's ${code}`);
    return `Os { code: ${moduleErrno[code]},`;
  });
}

function expected(c) {
  if (c.exit_status === 0) return null;
  return onThisPlatform(c.stderr.replace(/^Error: /, '').replace(/\n$/, ''));
}

function verdict(result) {
  if (result.ok) return null;
  return result.failure;
}

// The case's files made in `dir`; its arguments as bytes.
function prepare(c, dir) {
  for (const [name, file] of Object.entries(c.files)) {
    const where = path.join(dir, name);
    if (file.directory) fs.mkdirSync(where);
    else fs.writeFileSync(where, 'text' in file ? file.text : Buffer.from(file.base64, 'base64'));
  }
  return c.arguments.map((a) => (typeof a === 'string' ? Buffer.from(a.replaceAll('{dir}', dir)) : Buffer.from(a.base64, 'base64')));
}

function regularFile(c, dir, argument) {
  const name = path.relative(dir, argument.toString());
  return Object.hasOwn(c.files, name) && !c.files[name].directory && !name.startsWith('..') ? name : null;
}

for (const c of cases) {
  test(c.id, (t) => {
    const dir = workFolder(t);
    const [key, dataPath, signaturePath] = prepare(c, dir);
    const want = expected(c);
    for (const api of [upverify, required]) {
      const result = api.verifyFiles(key, dataPath, signaturePath);
      assert.equal(verdict(result), want, c.description);
      if (!result.ok) {
        if ('class' in c) assert.equal(result.failureClass, c.class);
        assert.match(result.failureClass, /^(refused|bad_input|unavailable)$/);
      }
    }
    if (regularFile(c, dir, dataPath) === null || regularFile(c, dir, signaturePath) === null) return;
    const data = fs.readFileSync(dataPath.toString());
    const signature = fs.readFileSync(signaturePath.toString());
    assert.equal(verdict(upverify.verifyBuffers(key, data, signature)), want, 'verifyBuffers');
    for (const size of [data.length || 1, 1, 7]) {
      const verifier = new upverify.Verifier(key, signature);
      for (let at = 0; at < data.length; at += size) verifier.update(data.subarray(at, at + size));
      assert.equal(verdict(verifier.finish()), want, `a Verifier fed ${size} bytes at a time`);
    }
  });
}
