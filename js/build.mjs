// SPDX-License-Identifier: ISC
// Puts the package together in one folder, as npm packs it:
//
//   node js/build.mjs LOADER.js MODULE.wasm VERSION PACKAGE_DIR
//
// LOADER.js is emscripten's loader of MODULE.wasm (a script that defines the
// factory upverifyModule). Each entry is one file: the loader, closed in a
// scope of its own so that it exports nothing, then src/core.js, then the
// platform's part and the entry's own exports:
//   upverify.cjs          Node, require()
//   upverify.mjs          Node, import
//   upverify.browser.mjs  the browser (and bundlers that target it), import
// beside upverify.wasm, upverify.d.ts, package.json (its version the
// project's), README.md and LICENSE.
import fs from 'node:fs';
import path from 'node:path';
import { fileURLToPath } from 'node:url';

const [loader, wasm, version, out] = process.argv.slice(2);
const here = path.dirname(fileURLToPath(import.meta.url));
const read = (file) => fs.readFileSync(path.join(here, file), 'utf8');

const header = `// SPDX-License-Identifier: ISC\n// upverify ${version}: verify signed update files (Minisign, prehashed Ed25519), in WebAssembly.\n// Made by js/build.mjs from emscripten's loader and js/src/; the source is upverify's.\n`;
const closedLoader = `const upverifyModule = (() => {\n  var module, exports, define;\n${fs.readFileSync(loader, 'utf8')}\n  return upverifyModule;\n})();\n`;
const names = ['verifyFiles', 'verifyBuffers', 'Verifier', 'Keyring', 'version'];
const core = read('src/core.js');

const entries = {
  'upverify.cjs': `'use strict';\n${closedLoader}${core}${read('src/node.js')}
module.exports = upverifyNode(require('node:fs'), require('node:url'), require('node:crypto'),
  require('node:path').join(__dirname, 'upverify.wasm'));\n`,
  'upverify.mjs': `import fs from 'node:fs';\nimport url from 'node:url';\nimport crypto from 'node:crypto';\n${closedLoader}${core}${read('src/node.js')}
const api = upverifyNode(fs, url, crypto, new URL('./upverify.wasm', import.meta.url));
export const { ${names.join(', ')} } = api;
export default api;\n`,
  'upverify.browser.mjs': `${closedLoader}${core}${read('src/browser.js')}
const api = await upverifyBrowser(new URL('./upverify.wasm', import.meta.url));
export const { ${names.join(', ')} } = api;
export default api;\n`,
};

fs.rmSync(out, { recursive: true, force: true });
fs.mkdirSync(out, { recursive: true });
for (const [name, body] of Object.entries(entries)) fs.writeFileSync(path.join(out, name), header + body);
fs.copyFileSync(wasm, path.join(out, 'upverify.wasm'));
fs.chmodSync(path.join(out, 'upverify.wasm'), 0o644);  // data, though the linker marks it executable
fs.copyFileSync(path.join(here, 'src/upverify.d.ts'), path.join(out, 'upverify.d.ts'));
fs.copyFileSync(path.join(here, 'README.md'), path.join(out, 'README.md'));
fs.copyFileSync(path.join(here, '../LICENSE'), path.join(out, 'LICENSE'));
const manifest = JSON.parse(read('package.json'));
manifest.version = version;
fs.writeFileSync(path.join(out, 'package.json'), `${JSON.stringify(manifest, null, 2)}\n`);
