// The program, run in the page: the module's main is called with a command line,
// as the shell would, on files that the page puts into the module's folder and
// takes back. Nothing here knows a setting: every answer is the program's own
// output and exit status.
'use strict';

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
