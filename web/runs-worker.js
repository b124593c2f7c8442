// The worker's side of the page's runs: each message puts files into the
// module's folder, runs the program once and answers with what it wrote and the
// files asked for. Files stay in the folder until a later message replaces or
// removes them.
//
// A request: {id, put: [[name, bytes]], remove: [name], args: [string], take: [name]}.
// Its answer: {id, status, out, err, files: {name: bytes or null}}, or, before
// the module is ready, {ready: true} once.
'use strict';

const loaded = CustomizerRuns.load().then((runs) => {
  postMessage({ready: true});
  return runs;
});

onmessage = async ({data: request}) => {
  const runs = await loaded;
  for (const [name, bytes] of request.put ?? []) runs.putFile(name, bytes);
  for (const name of request.remove ?? []) runs.removeFile(name);
  const answer = {id: request.id, status: null, out: null, err: null, files: {}};
  if (request.args) Object.assign(answer, runs.run(request.args));
  for (const name of request.take ?? []) answer.files[name] = runs.takeFile(name);
  const transfer = [answer.out, answer.err, ...Object.values(answer.files)]
                       .filter((bytes) => bytes)
                       .map((bytes) => bytes.buffer);
  postMessage(answer, transfer);
};
