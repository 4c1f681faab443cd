// SPDX-License-Identifier: ISC
// Node: the module compiled and instantiated at once from upverify.wasm
// beside this file (so that require() and import give a package ready to
// use), and the file functions of node:fs for verifyFiles. A path is a string,
// bytes (a Buffer or Uint8Array, given to node:fs as they are, so a name that
// is not UTF-8 works) or a file: URL, as node:fs takes them.
function upverifyNode(fs, url, crypto, wasmFile) {
  'use strict';
  const files = {
    open: (path) => fs.openSync(Buffer.from(path.buffer, path.byteOffset, path.length),
      fs.constants.O_RDONLY | (fs.constants.O_NOCTTY || 0)),
    fstat: (fd) => fs.fstatSync(fd),
    // node:fs reads at most 2 GiB - 1 at a time; the reader asks again.
    read: (fd, heap, offset, length) => fs.readSync(fd, heap, offset, Math.min(length, 1 << 30), null),
    close: (fd) => fs.closeSync(fd),
  };
  const bytes = fs.readFileSync(wasmFile);
  const m = {
    upverifyFiles: files,
    // libsodium asks for a source of random numbers when it starts, though
    // verifying needs none.
    getRandomValue: () => crypto.randomBytes(4).readUInt32LE(0),
    instantiateWasm: (imports, receive) => {
      receive(new WebAssembly.Instance(new WebAssembly.Module(bytes), imports));
      return {};
    },
  };
  upverifyModule(m);
  return upverifyApi(m, {
    files: true,
    path: (value, what) => {
      if (value instanceof URL) return url.fileURLToPath(value);
      if (value === null || value === undefined || typeof value === 'string' || value instanceof Uint8Array) return value;
      throw new TypeError(`${what} must be a string, bytes (a Buffer or Uint8Array) or a file: URL, not ${typeof value}`);
    },
  });
}
