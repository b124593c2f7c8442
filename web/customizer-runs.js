// The program, run in the page: the module's main is called with a command line,
// as the shell would, on files that the page puts into the module's folder and
// takes back. Nothing here knows a setting: every answer is the program's own
// output and exit status.
'use strict';

// A module of one function that uses a SIMD instruction of WebAssembly
// (i8x16.splat, then i8x16.popcnt): valid only where the browser has them.
const SIMD_PROBE = new Uint8Array([
  0x00, 0x61, 0x73, 0x6d, 0x01, 0x00, 0x00, 0x00,  // the magic number and version 1
  0x01, 0x05, 0x01, 0x60, 0x00, 0x01, 0x7b,  // types: () -> v128
  0x03, 0x02, 0x01, 0x00,  // functions: one, of type 0
  0x0a, 0x0a, 0x01, 0x08, 0x00, 0x41, 0x00, 0xfd, 0x0f, 0xfd, 0x62, 0x0b,  // its code
]);

// Resolves once the script at `source` has run.
function loadScript(source) {
  return new Promise((resolve, reject) => {
    const script = document.createElement('script');
    script.src = source;
    script.onload = resolve;
    script.onerror = () => reject(new Error(`${source} did not load`));
    document.head.append(script);
  });
}

class CustomizerRuns {
  // Loads the module: the one built with WebAssembly's SIMD where the browser
  // has it (a module with SIMD does not load in a browser without), else the one
  // without. Resolves to the runs on it.
  static async load() {
    await loadScript(WebAssembly.validate(SIMD_PROBE) ? 'customizer-simd.js' : 'customizer.js');
    const runs = new CustomizerRuns();
    runs.module = await createCustomizer({
      stdout: (byte) => runs.out.push(byte),
      stderr: (byte) => runs.err.push(byte),
    });
    return runs;
  }

  constructor() {
    this.module = null;
    this.out = [];
    this.err = [];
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
  // status and what it wrote: standard output as bytes and as text, standard
  // error as text.
  run(args) {
    this.out = [];
    this.err = [];
    const status = this.module.callMain(args);
    const outBytes = Uint8Array.from(this.out);
    return {
      status,
      outBytes,
      out: new TextDecoder().decode(outBytes),
      err: new TextDecoder().decode(Uint8Array.from(this.err)),
    };
  }
}
