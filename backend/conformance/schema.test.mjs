// The schema's access rules, checked on the catalogue of the running instance: every exposed table
// has forced row-level security and a policy, every view runs as its caller, and so on
// (schema_invariants.sql). Each fixture breaks one rule inside a transaction that is rolled back,
// to show that the check notices it.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { adminSql } from './admin.mjs';

const invariants = new URL('./schema_invariants.sql', import.meta.url).pathname;

// What finalize() would do for one new table (finalize itself takes locks on every table, which the
// suite's other tests are using).
const guarded = (table) => `ALTER TABLE ${table} ENABLE ROW LEVEL SECURITY; ALTER TABLE ${table} FORCE ROW LEVEL SECURITY;
  REVOKE ALL ON ${table} FROM PUBLIC; GRANT SELECT ON ${table} TO authenticated;`;

const workspaceTable = `CREATE TABLE public.zz_ws (id int, workspace_id uuid, gone boolean); ${guarded('public.zz_ws')}`;

function breaches(fixture = '') {
  const out = adminSql(`BEGIN;\n${fixture}\n\\i ${invariants}\nROLLBACK;\n`);
  return out.split('\n').filter(Boolean).map((line) => line.split('|'));
}

test('every table, view and function of the exposed schemas keeps the access rules', () => {
  assert.deepEqual(breaches(), []);
});

test('the check notices each kind of breach', () => {
  const cases = [
    [`CREATE TABLE public.zz_no_policy (id int); ${guarded('public.zz_no_policy')}`,
      ['public.zz_no_policy', 'has no policy']],
    ['CREATE TABLE public.zz_open (id int); CREATE POLICY p ON public.zz_open USING (true);',
      ['public.zz_open', 'row-level security is not enabled'], ['public.zz_open', 'row-level security is not forced']],
    [`CREATE TABLE public.zz_unforced (id int); CREATE POLICY p ON public.zz_unforced USING (true);
      ALTER TABLE public.zz_unforced ENABLE ROW LEVEL SECURITY;`,
      ['public.zz_unforced', 'row-level security is not forced']],
    ['CREATE VIEW public.zz_view AS SELECT 1 AS id;', ['public.zz_view', 'view is not security_invoker']],
    ['CREATE MATERIALIZED VIEW storage.zz_copy AS SELECT 1 AS id;',
      ['storage.zz_copy', 'materialized views and foreign tables bypass row-level security']],
    [`CREATE TABLE public.zz_writable (id int); CREATE POLICY r ON public.zz_writable FOR SELECT USING (true);
      ${guarded('public.zz_writable')} GRANT UPDATE (id) ON public.zz_writable TO authenticated;`,
      ['public.zz_writable', 'authenticated may UPDATE but no policy covers UPDATE']],
    [`CREATE TABLE public.zz_anon (id int); CREATE POLICY r ON public.zz_anon USING (true);
      ${guarded('public.zz_anon')} GRANT SELECT ON public.zz_anon TO anon;`,
      ['public.zz_anon', 'anon holds a privilege on it']],
    [`CREATE FUNCTION public.zz_definer() RETURNS int LANGUAGE sql SECURITY DEFINER AS $$ SELECT 1 $$;
      REVOKE ALL ON FUNCTION public.zz_definer() FROM PUBLIC;`,
      ['zz_definer()', 'SECURITY DEFINER function without a fixed search_path']],
    ['CREATE FUNCTION public.zz_open_call() RETURNS int LANGUAGE sql AS $$ SELECT 1 $$;',
      ['zz_open_call()', 'anon may call it']],
    // Workspace tables (a workspace_id column) are read through the helper's policy and no other.
    [`${workspaceTable} CALL rivo_meta.add_workspace_read_policy('public.zz_ws', 'crm.read');`],
    [`${workspaceTable} CALL rivo_meta.add_workspace_read_policy('public.zz_ws', 'crm.read', also_key => 'tasks.read',
                                                                   row_filter => 'NOT gone');`],
    [`${workspaceTable} CREATE POLICY workspace_read ON public.zz_ws FOR SELECT TO authenticated
      USING (public.has_permission(workspace_id, 'crm.read'));`,
      ['public.zz_ws', 'read policy workspace_read is not the workspace read policy\'s form']],
    [`${workspaceTable} CALL rivo_meta.add_workspace_read_policy('public.zz_ws', 'crm.read',
                                                                   row_filter => 'public.has_permission(workspace_id, $$tasks.read$$)');`,
      ['public.zz_ws', 'read policy workspace_read is not the workspace read policy\'s form']],
    [`${workspaceTable} CALL rivo_meta.add_workspace_read_policy('public.zz_ws', 'crm.read');
      CREATE POLICY also_mine ON public.zz_ws FOR SELECT TO authenticated USING (NOT gone);`,
      ['public.zz_ws', 'read policy also_mine is not the workspace read policy\'s form']],
    [`${workspaceTable} CREATE POLICY mine ON public.zz_ws FOR SELECT TO authenticated USING (NOT gone);`,
      ['public.zz_ws', 'read policy mine is not the workspace read policy\'s form'],
      ['public.zz_ws', 'workspace table without the workspace read policy']],
  ];
  for (const [fixture, ...expected] of cases) {
    assert.deepEqual(breaches(fixture), expected, fixture);
  }
});
