// The bookkeeping of applied migrations, on a private instance over a copy of backend/sql: every
// migration is recorded with its checksum; instances that applied files under their old names come
// up; an applied migration that was changed, two files sharing a number, and a new file numbered
// below one already applied stop the start.
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { mkdtempSync, cpSync, rmSync, readdirSync, readFileSync, appendFileSync, writeFileSync } from 'node:fs';
import { spawnSync } from 'node:child_process';
import { createHash } from 'node:crypto';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { adminSql, backendScript } from './admin.mjs';

const sqlSource = new URL('../sql', import.meta.url).pathname;
let env;
let sqlDir;

const migrate = () => spawnSync(backendScript, ['migrate'], { env, encoding: 'utf8' });
const files = () => readdirSync(sqlDir).filter((f) => /^\d{3}_.*\.sql$/.test(f)).sort();
const sha256 = (file) => createHash('sha256').update(readFileSync(join(sqlDir, file))).digest('hex');
const recorded = () => adminSql("SELECT name, checksum, applied_at FROM rivo_meta.migrations ORDER BY name", env)
  .split('\n').filter(Boolean).map((line) => line.split('|'));

before(() => {
  const instance = mkdtempSync(join(tmpdir(), 'rivo-migrations-'));
  sqlDir = mkdtempSync(join(tmpdir(), 'rivo-migrations-sql-'));
  cpSync(sqlSource, sqlDir, { recursive: true });
  env = { ...process.env, RIVO_BACKEND_DIR: instance, RIVO_SQL_DIR: sqlDir };
});

after(() => {
  spawnSync(backendScript, ['stop'], { env });
  rmSync(env.RIVO_BACKEND_DIR, { recursive: true, force: true });
  rmSync(sqlDir, { recursive: true, force: true });
});

test('a new instance records every migration with the checksum of its file', () => {
  const run = migrate();
  assert.equal(run.status, 0, run.stderr);
  const rows = recorded();
  assert.deepEqual(rows.map(([name, checksum]) => [name, checksum]), files().map((f) => [f, sha256(f)]));
});

test('an instance that applied migrations under their old names and without checksums comes up', () => {
  const before = recorded();
  adminSql(`UPDATE rivo_meta.migrations SET name = '005_tasks.sql' WHERE name = '006_tasks.sql';
            INSERT INTO rivo_meta.migrations (name) VALUES ('006_contact_job_title.sql');
            ALTER TABLE rivo_meta.migrations DROP COLUMN checksum;`, env);
  const run = migrate();
  assert.equal(run.status, 0, run.stderr);
  // Nothing ran again (the tasks migration would fail on its existing table): same rows, same times.
  assert.deepEqual(recorded(), before);
});

test('a migration changed after it was applied stops the start, until it is restored', () => {
  const file = files().at(-1);
  const text = readFileSync(join(sqlDir, file));
  appendFileSync(join(sqlDir, file), '-- changed afterwards\n');
  const run = migrate();
  assert.notEqual(run.status, 0);
  assert.match(run.stderr, new RegExp(`migration ${file} was changed after this instance applied it`));
  writeFileSync(join(sqlDir, file), text);
  assert.equal(migrate().status, 0);
});

test('two migrations sharing a number stop the start before anything is applied', () => {
  const number = files().at(-1).slice(0, 3);
  const extra = `${number}_zz_second.sql`;
  writeFileSync(join(sqlDir, extra), 'CREATE TABLE public.zz_second (id int);\n');
  const rows = recorded();
  const run = migrate();
  rmSync(join(sqlDir, extra));
  assert.notEqual(run.status, 0);
  assert.match(run.stderr, new RegExp(`share the number ${number}`));
  assert.deepEqual(recorded(), rows);
});

test('a pending migration numbered below the newest applied one stops the start before anything is applied', () => {
  const number = (n) => String(n).padStart(3, '0');
  const newest = files().at(-1);
  const used = new Set(files().map((f) => f.slice(0, 3)));
  let free = 1;
  while (used.has(number(free))) free += 1;
  const late = `${number(free)}_zz_late.sql`;
  const next = number(Number(newest.slice(0, 3)) + 1);
  writeFileSync(join(sqlDir, late), 'CREATE TABLE public.zz_late (id int);\n');
  const rows = recorded();
  const run = migrate();
  rmSync(join(sqlDir, late));
  assert.notEqual(run.status, 0);
  assert.match(run.stderr, new RegExp(`migration ${late} is not applied yet but sorts below ${newest}`));
  assert.match(run.stderr, new RegExp(`the next number, ${next}`));
  assert.deepEqual(recorded(), rows);
  assert.equal(adminSql("SELECT to_regclass('public.zz_late') IS NULL", env).trim(), 't');
  assert.equal(migrate().status, 0);
});

// New instances copy a prepared template (every migration applied once, in a cluster of its own)
// instead of running initdb and the migrations each time.
test('a template whose migration fails leaves nothing behind; the mended one makes instances with every migration', () => {
  const templates = mkdtempSync(join(tmpdir(), 'rivo-templates-'));
  const brokenSql = mkdtempSync(join(tmpdir(), 'rivo-migrations-sql-'));
  cpSync(sqlSource, brokenSql, { recursive: true });
  const instance = mkdtempSync(join(tmpdir(), 'rivo-migrations-'));
  rmSync(instance, { recursive: true });
  const own = { ...process.env, RIVO_BACKEND_DIR: instance, RIVO_SQL_DIR: brokenSql, RIVO_BACKEND_TEMPLATES: templates };
  const kept = () => readdirSync(templates).filter((name) => name !== '.lock');
  try {
    writeFileSync(join(brokenSql, '999_zz_broken.sql'), 'SELECT 1 / 0;\n');
    const failed = spawnSync(backendScript, ['migrate'], { env: own, encoding: 'utf8' });
    assert.notEqual(failed.status, 0);
    assert.match(failed.stderr, /division by zero/);
    assert.deepEqual(kept(), [], 'no template and no half-built cluster is left');

    rmSync(join(brokenSql, '999_zz_broken.sql'));
    const run = spawnSync(backendScript, ['migrate'], { env: own, encoding: 'utf8' });
    assert.equal(run.status, 0, run.stderr);
    assert.equal(kept().length, 1);
    assert.match(kept()[0], /^[0-9a-f]{20}$/);
    const names = adminSql('SELECT name FROM rivo_meta.migrations WHERE name NOT LIKE $$seed/%$$ ORDER BY name', own)
      .split('\n').filter(Boolean);
    assert.deepEqual(names, readdirSync(brokenSql).filter((f) => /^\d{3}_.*\.sql$/.test(f)).sort());
  } finally {
    spawnSync(backendScript, ['stop'], { env: own });
    rmSync(instance, { recursive: true, force: true });
    rmSync(brokenSql, { recursive: true, force: true });
    rmSync(templates, { recursive: true, force: true });
  }
});
