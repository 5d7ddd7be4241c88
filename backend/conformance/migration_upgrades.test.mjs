// Instances made with the migrations of an older commit and started with today's files: each ends
// with the catalogue of a new instance (catalogue.sql), or, when it applied files in an order a new
// instance does not, stops with the message that it must be made afresh.
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { mkdtempSync, rmSync } from 'node:fs';
import { spawnSync, execFileSync } from 'node:child_process';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { adminSql, backendScript } from './admin.mjs';

const root = new URL('../..', import.meta.url).pathname;
const sqlSource = join(root, 'backend/sql');
const catalogue = new URL('./catalogue.sql', import.meta.url).pathname;
const made = [];

// Old instances are built from initdb, so that their templates do not push out today's.
function instance(sqlDir, { templates = 'off' } = {}) {
  const dir = mkdtempSync(join(tmpdir(), 'rivo-upgrade-'));
  const env = { ...process.env, RIVO_BACKEND_DIR: dir, RIVO_SQL_DIR: sqlDir };
  if (templates) env.RIVO_BACKEND_TEMPLATES = templates;
  made.push(env);
  return env;
}
const migrate = (env) => spawnSync(backendScript, ['migrate'], { env, encoding: 'utf8' });
const walk = (env) => adminSql(`\\i ${catalogue}\n`, env).split('\n');

// backend/sql as it was at `commit`, in a folder of its own.
function sqlAt(commit) {
  const dir = mkdtempSync(join(tmpdir(), 'rivo-upgrade-sql-'));
  const archive = execFileSync('git', ['-C', root, 'archive', commit, 'backend/sql']);
  execFileSync('tar', ['-x', '--strip-components=2', '-C', dir], { input: archive });
  return dir;
}

let fresh;
let freshLines;
before(() => {
  const env = instance(sqlSource, { templates: process.env.RIVO_BACKEND_TEMPLATES });
  const run = migrate(env);
  assert.equal(run.status, 0, run.stderr);
  fresh = walk(env);
  freshLines = new Set(fresh);
});

after(() => {
  for (const env of made) {
    spawnSync(backendScript, ['stop'], { env });
    rmSync(env.RIVO_BACKEND_DIR, { recursive: true, force: true });
    if (env.RIVO_SQL_DIR !== sqlSource) rmSync(env.RIVO_SQL_DIR, { recursive: true, force: true });
  }
});

const cases = [
  // The newest file was 106; the calendar's read policy and the duplicate check came later, first
  // numbered 021, 017 and 018.
  { commit: '4655c6a', as: 'before the files numbered below 106' },
  // 021 and 017 applied under those numbers, 018 not yet.
  { commit: '87ea61a', as: 'with files applied under their first numbers below 106' },
  // 114 applied, the read limits (first numbered 111) not yet.
  { commit: '5bf42bb', as: 'with 114 applied before 111' },
  // 104 applied, then 051 came: this instance applied it after 104, a new one applies it before.
  { commit: 'bbec8af', as: 'that applied 051 after 104', refused: '051_lead_entry_notifications.sql' },
];

// A clone without history (a shallow CI checkout) cannot build the old instances: said as a skip.
const inHistory = (commit) =>
  spawnSync('git', ['-C', root, 'cat-file', '-e', `${commit}^{commit}`]).status === 0;

for (const { commit, as, refused } of cases) {
  const skip = inHistory(commit) ? false : `commit ${commit} is not in this clone's history`;
  test(`an instance made ${as} (${commit}) ${refused ? 'stops the start' : 'upgrades to a new instance\'s catalogue'}`, { skip }, () => {
    const env = instance(sqlAt(commit));
    const built = migrate(env);
    assert.equal(built.status, 0, built.stderr);
    const run = migrate({ ...env, RIVO_SQL_DIR: sqlSource });
    if (refused) {
      assert.notEqual(run.status, 0);
      assert.match(run.stderr, new RegExp(`migration ${refused} is not applied yet but sorts below`));
      assert.match(run.stderr, /scripts\/backend reset/);
      return;
    }
    assert.equal(run.status, 0, run.stderr);
    const upgraded = walk({ ...env, RIVO_SQL_DIR: sqlSource });
    // The differing lines first, which say more than the whole walk.
    const onlyUpgraded = upgraded.filter((line) => !freshLines.has(line));
    const onlyFresh = fresh.filter((line) => !new Set(upgraded).has(line));
    assert.deepEqual({ onlyUpgraded, onlyFresh }, { onlyUpgraded: [], onlyFresh: [] });
    assert.deepEqual(upgraded, fresh);
  });
}
