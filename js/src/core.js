// SPDX-License-Identifier: ISC
// The package's interface over the module: the C interface of upverify.h,
// called through the module's exports, in JavaScript's habits. Inputs are
// copied into the module's memory for each call and freed before it returns;
// a result is read out into a plain object and freed at once, so that only a
// Verifier and a Keyring hold module memory across calls, and each frees it
// by itself (free(), Symbol.dispose, finish(), and a FinalizationRegistry as
// the backstop when one is dropped). Node and the browser share this file;
// each gives it the module and, in Node alone, the file functions for
// verifyFiles (node.js, browser.js).
//
// `m` is the module (emscripten's Module object, its exports as _name);
// `platform.files` is true where the module can read files.
function upverifyApi(m, platform) {
  'use strict';
  const encoder = new TextEncoder();
  const decoder = new TextDecoder();
  const classNames = [null, 'refused', 'bad_input', 'unavailable'];
  // Data goes into the module in pieces of at most this size; verifyBuffers
  // streams data larger than kWhole, so that no input needs wasm32 memory
  // (at most 4 GiB) to hold it whole.
  const kPiece = 1 << 20;
  const kWhole = 16 << 20;
  const dispose = typeof Symbol.dispose === 'symbol' ? Symbol.dispose : Symbol.for('nodejs.dispose');

  class OutOfMemory extends Error {}

  function describe(value) {
    if (value === null) return 'null';
    if (Array.isArray(value)) return 'an array';
    return typeof value === 'object' ? `an object (${Object.prototype.toString.call(value)})` : `a ${typeof value}`;
  }

  // The bytes of a string (its UTF-8) or of bytes given as they are: a
  // Uint8Array (a Buffer is one), another view or an ArrayBuffer.
  function bytesOf(value, what, strings) {
    if (strings && typeof value === 'string') return encoder.encode(value);
    if (value instanceof Uint8Array) return value;
    if (ArrayBuffer.isView(value)) return new Uint8Array(value.buffer, value.byteOffset, value.byteLength);
    if (value instanceof ArrayBuffer) return new Uint8Array(value);
    throw new TypeError(`${what} must be ${strings ? 'a string or ' : ''}bytes (a Uint8Array or Buffer), not ${describe(value)}`);
  }

  // Module memory for one call: every allocation is freed by release().
  class Arena {
    constructor() { this.pointers = []; }
    alloc(size) {
      const pointer = m._malloc(Math.max(size, 1));
      if (pointer === 0) throw new OutOfMemory();
      this.pointers.push(pointer);
      return pointer;
    }
    bytes(bytes) {
      const pointer = this.alloc(bytes.length);
      m.HEAPU8.set(bytes, pointer);
      return pointer;
    }
    // A zero-terminated copy, as a command-line argument is; NULL (0) for an
    // input that is missing.
    argument(value, what) {
      if (value === null || value === undefined) return 0;
      const bytes = bytesOf(value, what, true);
      if (bytes.includes(0)) throw new TypeError(`${what} cannot hold a zero byte, as no command-line argument can`);
      const pointer = this.alloc(bytes.length + 1);
      m.HEAPU8.set(bytes, pointer);
      m.HEAPU8[pointer + bytes.length] = 0;
      return pointer;
    }
    release() {
      for (const pointer of this.pointers) m._free(pointer);
      this.pointers.length = 0;
    }
  }

  function run(call) {
    const arena = new Arena();
    try {
      return call(arena);
    } catch (error) {
      if (error instanceof OutOfMemory) return resultOf(0);
      throw error;
    } finally {
      arena.release();
    }
  }

  function text(pointer) {
    const heap = m.HEAPU8;
    let end = pointer;
    while (heap[end] !== 0) ++end;
    return decoder.decode(heap.subarray(pointer, end));
  }

  // A result read out of the module and freed; 0 is memory that ran out.
  function resultOf(result) {
    try {
      if (m._upverify_result_ok(result)) {
        const length = m._malloc(4);
        if (length === 0) return resultOf(0);
        const comment = m._upverify_result_trusted_comment(result, length);
        const size = m.HEAPU32[length >> 2];
        m._free(length);
        const keyId = m._upverify_result_key_id(result);
        return Object.freeze({
          ok: true,
          trustedComment: decoder.decode(m.HEAPU8.subarray(comment, comment + size)),
          keyId: m.HEAPU8.slice(keyId, keyId + 8),
        });
      }
      return Object.freeze({
        ok: false,
        failure: text(m._upverify_result_failure(result)),
        kind: text(m._upverify_result_kind(result)),
        failureClass: classNames[m._upverify_result_class(result)],
      });
    } finally {
      m._upverify_result_free(result);
    }
  }

  // Data for a call that takes it whole: NULL with a length of 1 is the data
  // missing, as in the C interface.
  function dataOf(arena, data) {
    if (data === null || data === undefined) return [0, 1];
    const bytes = bytesOf(data, 'data', false);
    return [arena.bytes(bytes), bytes.length];
  }

  function signatureOf(arena, signatureText) {
    if (signatureText === null || signatureText === undefined) return [0, 1];
    const bytes = bytesOf(signatureText, 'the signature text', true);
    return [arena.bytes(bytes), bytes.length];
  }

  const keyringHandles = new WeakMap();
  function handleOf(keyring) {
    const handle = keyringHandles.get(keyring);
    if (handle === undefined) throw new Error('the Keyring has been freed');
    return handle;
  }

  function verifyFiles(key, dataPath, signaturePath) {
    return run((arena) => {
      if (key instanceof Keyring) {
        return resultOf(m._upverify_keyring_verify_files(handleOf(key),
          arena.argument(platform.path(dataPath, 'the data path'), 'the data path'),
          arena.argument(platform.path(signaturePath, 'the signature path'), 'the signature path')));
      }
      return resultOf(m._upverify_verify_files(arena.argument(key, 'the key'),
        arena.argument(platform.path(dataPath, 'the data path'), 'the data path'),
        arena.argument(platform.path(signaturePath, 'the signature path'), 'the signature path')));
    });
  }

  function verifyBuffers(key, data, signatureText) {
    if (data !== null && data !== undefined && bytesOf(data, 'data', false).length > kWhole) {
      // A stream accepts exactly what the whole call accepts, with the same
      // failure, in memory that does not grow with the data.
      const verifier = new Verifier(key, signatureText);
      verifier.update(data);
      return verifier.finish();
    }
    return run((arena) => {
      const [dataPointer, dataLength] = dataOf(arena, data);
      const [signaturePointer, signatureLength] = signatureOf(arena, signatureText);
      if (key instanceof Keyring) {
        return resultOf(m._upverify_keyring_verify_buffers(handleOf(key), dataPointer, dataLength,
          signaturePointer, signatureLength));
      }
      return resultOf(m._upverify_verify_buffers(arena.argument(key, 'the key'), dataPointer, dataLength,
        signaturePointer, signatureLength));
    });
  }

  // What is still held when a Verifier or a Keyring is dropped unfreed.
  const streams = new FinalizationRegistry((stream) => m._upverify_result_free(m._upverify_stream_finish(stream)));
  const keyrings = new FinalizationRegistry((keyring) => m._upverify_keyring_free(keyring));

  // The module memory that update() copies pieces into, made once.
  let piece = 0;

  class Verifier {
    #stream = 0;
    #outOfMemory = false;
    #finished = false;

    constructor(key, signatureText) {
      const arena = new Arena();
      try {
        const [signaturePointer, signatureLength] = signatureOf(arena, signatureText);
        this.#stream = key instanceof Keyring
          ? m._upverify_keyring_stream_start(handleOf(key), signaturePointer, signatureLength)
          : m._upverify_stream_start(arena.argument(key, 'the key'), signaturePointer, signatureLength);
      } catch (error) {
        if (!(error instanceof OutOfMemory)) throw error;
      } finally {
        arena.release();
      }
      if (this.#stream === 0) this.#outOfMemory = true;
      else streams.register(this, this.#stream, this);
    }

    // Hashes the next piece of the data (bytes; null is the data missing).
    update(chunk) {
      if (this.#finished) throw new Error('the Verifier is finished');
      if (this.#outOfMemory) return this;
      if (chunk === null || chunk === undefined) {
        m._upverify_stream_update(this.#stream, 0, 1);
        return this;
      }
      const bytes = bytesOf(chunk, 'a chunk', false);
      if (m._upverify_stream_failed(this.#stream)) return this;
      if (piece === 0) piece = m._malloc(kPiece);
      if (piece === 0) {
        this.#outOfMemory = true;
        return this;
      }
      for (let offset = 0; offset < bytes.length; offset += kPiece) {
        const part = bytes.subarray(offset, offset + kPiece);
        m.HEAPU8.set(part, piece);
        m._upverify_stream_update(this.#stream, piece, part.length);
      }
      return this;
    }

    // True when the verdict is already a failure, whatever data follows.
    get failed() {
      if (this.#finished) throw new Error('the Verifier is finished');
      return this.#outOfMemory || m._upverify_stream_failed(this.#stream) !== 0;
    }

    // The verdict over all the data fed; the Verifier takes nothing after.
    finish() {
      if (this.#finished) throw new Error('the Verifier is finished');
      this.#finished = true;
      const stream = this.#stream;
      this.#stream = 0;
      streams.unregister(this);
      if (this.#outOfMemory) {
        if (stream !== 0) m._upverify_result_free(m._upverify_stream_finish(stream));
        return resultOf(0);
      }
      return resultOf(m._upverify_stream_finish(stream));
    }

    // Ends the verification without a verdict; nothing is left held.
    free() {
      if (this.#finished) return;
      this.#finished = true;
      streams.unregister(this);
      if (this.#stream !== 0) m._upverify_result_free(m._upverify_stream_finish(this.#stream));
      this.#stream = 0;
    }

    [dispose]() { this.free(); }
  }

  class Keyring {
    #failure = null;

    // The key arguments (each as for verifyBuffers), in order.
    constructor(keys) {
      if (keys === null || keys === undefined || typeof keys[Symbol.iterator] !== 'function' || typeof keys === 'string') {
        throw new TypeError(`the keys must be an array (or another iterable) of keys, not ${describe(keys)}`);
      }
      const list = Array.from(keys);
      const arena = new Arena();
      let handle = 0;
      try {
        const pointers = arena.alloc(4 * list.length);
        list.forEach((key, i) => { m.HEAPU32[(pointers >> 2) + i] = arena.argument(key, `key ${i}`); });
        handle = m._upverify_keyring_new(pointers, list.length);
      } catch (error) {
        if (!(error instanceof OutOfMemory)) throw error;
      } finally {
        arena.release();
      }
      if (handle === 0) {
        this.#failure = resultOf(0);
        return;
      }
      keyringHandles.set(this, handle);
      keyrings.register(this, handle, this);
      if (m._upverify_keyring_failure(handle) !== 0) {
        // The failure, with its kind and class, as a verification of empty
        // data under an empty signature text gives it (the empty text
        // unwraps, and fails only when decoded, after every failure of a
        // key), and the key argument it is of.
        const failure = run((arena) => resultOf(m._upverify_keyring_verify_buffers(handle, arena.alloc(1), 0, arena.alloc(1), 0)));
        const failedKey = m._upverify_keyring_failed_key(handle);
        this.#failure = Object.freeze({ ...failure, failedKey: failedKey >= 0 ? failedKey : null });
      }
    }

    // null when the keyring holds its keys; else the failure that every
    // verification under it gives, with failedKey, the index of the key that
    // failed (null when none was at fault: no key at all, memory).
    get failure() { return this.#failure; }

    verifyFiles(dataPath, signaturePath) { return api.verifyFiles(this, dataPath, signaturePath); }
    verifyBuffers(data, signatureText) { return verifyBuffers(this, data, signatureText); }
    verifier(signatureText) { return new Verifier(this, signatureText); }

    free() {
      const handle = keyringHandles.get(this);
      if (handle === undefined) return;
      keyringHandles.delete(this);
      keyrings.unregister(this);
      m._upverify_keyring_free(handle);
    }

    [dispose]() { this.free(); }
  }

  const api = {
    verifyBuffers,
    Verifier,
    Keyring,
    version: text(m._upverify_version()),
  };
  if (platform.files) api.verifyFiles = verifyFiles;
  else api.verifyFiles = () => { throw new Error('verifyFiles needs a file system: in the browser, use verifyBuffers or a Verifier'); };
  return api;
}
