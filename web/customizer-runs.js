// The program, run in the page's worker: the module's main is called with a
// command line, as the shell would, on files that the page puts into the
// module's folder and takes back. Nothing here knows a setting: every answer is
// the program's own output and exit status.
'use strict';

// Bytes written one at a time, kept in a buffer that doubles when full, so that
// a run writing megabytes costs no array of numbers.
class ByteSink {
  constructor() {
    this.bytes = new Uint8Array(4096);
    this.length = 0;
  }

  push(byte) {
    if (this.length === this.bytes.length) {
      const grown = new Uint8Array(this.bytes.length * 2);
      grown.set(this.bytes);
      this.bytes = grown;
    }
    this.bytes[this.length++] = byte;
  }

  // What was written since the last call, which empties the sink.
  take() {
    const written = this.bytes.slice(0, this.length);
    this.length = 0;
    return written;
  }
}

class CustomizerRuns {
  // Loads the module; resolves to the runs on it.
  static async load() {
    const runs = new CustomizerRuns();
    runs.module = await createCustomizer({
      stdout: (byte) => runs.out.push(byte),
      stderr: (byte) => runs.err.push(byte),
    });
    return runs;
  }

  constructor() {
    this.module = null;
    this.out = new ByteSink();
    this.err = new ByteSink();
  }

  // Makes the module's file `name` hold `bytes` (a Uint8Array).
  putFile(name, bytes) {
    const address = this.module.ccall('customizer_put_file', 'number', ['string', 'number'],
                                      [name, bytes.length]);
    this.module.HEAPU8.set(bytes, address);
  }

  // The bytes of the module's file `name`, or null when it has none.
  takeFile(name) {
    const size = this.module.ccall('customizer_file_size', 'number', ['string'], [name]);
    if (size < 0) return null;
    const address = this.module.ccall('customizer_file_bytes', 'number', ['string'], [name]);
    return this.module.HEAPU8.slice(address, address + size);
  }

  removeFile(name) {
    this.module.ccall('customizer_remove_file', null, ['string'], [name]);
  }

  // Runs the program with the arguments `args` (after its name). Returns its exit
  // status and the bytes it wrote to standard output and standard error.
  run(args) {
    this.out.take();
    this.err.take();
    const status = this.module.callMain(args);
    return {status, out: this.out.take(), err: this.err.take()};
  }
}
