// The schema snapshot (backend/sql/schema/, written by scripts/schema-snapshot) against a fresh
// instance of the migrations: the committed files match it, and a migration that redefines a
// function, a schema file gone and one left over are each shown, with the command that rewrites the
// folder, which then makes them match again.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { cpSync, existsSync, mkdtempSync, readFileSync, rmSync, writeFileSync } from 'node:fs';
import { spawnSync } from 'node:child_process';
import { tmpdir } from 'node:os';
import { join } from 'node:path';

const root = new URL('../..', import.meta.url).pathname;
const snapshotScript = join(root, 'scripts/schema-snapshot');
const snapshot = (args, env = process.env) => spawnSync(snapshotScript, args, { env, encoding: 'utf8' });

test('the committed schema snapshot matches a fresh instance of the migrations', () => {
  const run = snapshot(['--check']);
  assert.equal(run.status, 0, `${run.stdout}\n${run.stderr}`);
});

const redefined = `CREATE OR REPLACE FUNCTION value_checks.json_fits(p_value jsonb, p_max_bytes integer, p_column text)
  RETURNS boolean LANGUAGE plpgsql IMMUTABLE STRICT SET search_path = pg_catalog AS $$
BEGIN
  RETURN octet_length(p_value::text) <= p_max_bytes;  -- the later body
END $$;
`;

test('a stale snapshot fails the check with the difference and the command; the command mends it', () => {
  const sqlDir = mkdtempSync(join(tmpdir(), 'rivo-snapshot-sql-'));
  // Other migrations than the tree's: a template of their own, in a folder of their own.
  const templates = mkdtempSync(join(tmpdir(), 'rivo-snapshot-templates-'));
  const env = { ...process.env, RIVO_SQL_DIR: sqlDir, RIVO_BACKEND_TEMPLATES: templates };
  const schema = join(sqlDir, 'schema');
  try {
    cpSync(join(root, 'backend/sql'), sqlDir, { recursive: true });
    writeFileSync(join(sqlDir, '999_zz_later_body.sql'), redefined);
    const briefing = readFileSync(join(schema, 'briefing.sql'), 'utf8');
    rmSync(join(schema, 'briefing.sql'));
    writeFileSync(join(schema, 'zz_dropped.sql'), '-- a schema no migration makes\n');

    const stale = snapshot(['--check'], env);
    assert.equal(stale.status, 1, stale.stderr);
    assert.match(stale.stdout, /^\+  RETURN octet_length\(p_value::text\) <= p_max_bytes;  -- the later body$/m);
    assert.match(stale.stdout, /^-\s+DETAIL = format\('%s takes at most %s bytes of JSON'/m);
    assert.match(stale.stdout, /^--- \/dev\/null \(no such file committed\)\n\+\+\+ .*schema\/briefing\.sql \(fresh instance\)$/m);
    assert.match(stale.stdout, /^\+\+\+ \/dev\/null \(no such schema in a fresh instance\)$/m);
    assert.match(stale.stdout, /does not match a fresh instance of the migrations/);
    assert.match(stale.stdout, /Regenerate it with: scripts\/schema-snapshot/);

    const written = snapshot([], env);
    assert.equal(written.status, 0, written.stderr);
    assert.equal(snapshot(['--check'], env).status, 0);
    const checks = readFileSync(join(schema, 'value_checks.sql'), 'utf8');
    assert.equal(checks.split('CREATE FUNCTION value_checks.json_fits(').length, 2, 'the function stands once');
    assert.match(checks, /-- the later body/);
    assert.doesNotMatch(checks, /bytes of JSON/);
    assert.equal(readFileSync(join(schema, 'briefing.sql'), 'utf8'), briefing);
    assert.equal(existsSync(join(schema, 'zz_dropped.sql')), false);
  } finally {
    rmSync(sqlDir, { recursive: true, force: true });
    rmSync(templates, { recursive: true, force: true });
  }
});
