// One run on every platform: the same Stage1 run recorded by the native program
// replays in the browser build (under node), and one recorded there replays
// natively, every state hash along the way equal.
//   NH_BINARY=build/debug/ninth-horizon node --test tests/web/replay_test.mjs
import { test } from 'node:test';
import assert from 'node:assert/strict';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { spawnSync } from 'node:child_process';
import { fileURLToPath } from 'node:url';

const here = path.dirname(fileURLToPath(import.meta.url));
const root = path.join(here, '..', '..');
const webDir = process.env.NH_WEB_DIR || path.join(root, 'build', 'web');
const native = process.env.NH_BINARY || path.join(root, 'build', 'debug', 'ninth-horizon');
const script = path.join(root, 'tests', 'scenarios', 'stage1_replay.json');
const dir = fs.mkdtempSync(path.join(os.tmpdir(), 'nh-replay-'));

// The two programs with the same arguments.
const programs = {
  native: (args) => spawnSync(native, args, { encoding: 'utf8' }),
  web: (args) => spawnSync(process.execPath, [path.join(webDir, 'nh-node.js'), ...args], { encoding: 'utf8' }),
};

function record(by) {
  const file = path.join(dir, `${by}.nhr`);
  // Long enough to pass the frame where the C libraries' trigonometry once parted the two.
  const r = programs[by](['--headless', '--scene', 'Stage1', '--frames', '3600', '--input', script, '--record', file,
    '--dump', path.join(dir, `${by}-recorded.json`)]);
  assert.equal(r.status, 0, `${by} recording: ${r.stderr}`);
  return file;
}

function replay(by, file, name) {
  const dump = path.join(dir, `${name}.json`);
  const r = programs[by](['--headless', '--replay', file, '--dump', dump]);
  assert.equal(r.status, 0, `${by} replay of ${path.basename(file)}:\n${r.stderr}`);
  assert.match(r.stderr, /replay: 3600 frames, 60 state hashes matched/);
  return JSON.parse(fs.readFileSync(dump, 'utf8'));
}

for (const [from, to] of [['native', 'web'], ['web', 'native']]) {
  test(`a run recorded by the ${from} build replays in the ${to} build`, () => {
    const file = record(from);
    const there = replay(to, file, `${from}-on-${to}`);
    const recorded = JSON.parse(fs.readFileSync(path.join(dir, `${from}-recorded.json`), 'utf8'));
    // The run went somewhere: the ship flew, enemies fell.
    assert.ok(recorded.statics['Variables.Score'] > 0, 'the recorded run scored');
    assert.deepEqual(there, recorded, 'the replay ends in the state the recording did');
  });
}

test('both builds make the same recording of the same input', () => {
  const a = fs.readFileSync(record('native'), 'utf8').split('\n').filter((l) => !/^(program|platform|version) /.test(l));
  const b = fs.readFileSync(record('web'), 'utf8').split('\n').filter((l) => !/^(program|platform|version) /.test(l));
  assert.deepEqual(b, a);
});
