// The company duplicate check compares places with the German umlaut spellings folded, so a list
// that writes "Muenchen" finds the company in "München" as the same name in the same place, and the
// lookup still goes through an index. The companies are made in the CRM test company.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { adminSql } from './admin.mjs';
import { T, as, call, unique } from './crm_support.mjs';

test('the same name in the same place however its umlauts are spelled is the same company', async () => {
  const owner = await as('owner');
  const cases = [
    // stored place, place checked, same place
    ['München', 'Muenchen', true],
    ['Muenchen', 'MÜNCHEN', true],
    ['Köln', 'Koeln', true],
    ['Düsseldorf', '  duesseldorf ', true],
    ['Straßkirchen', 'Strasskirchen', true],
    ['Großenhain', 'GROẞENHAIN', true],
    ['Göttingen', 'Go\u0308ttingen', true],                 // the umlaut as a letter and a combining mark
    ['Bad Tölz', 'Bad\u00a0Toelz', true],                  // a no-break space
    ['Frankfurt am Main', 'Frankfurt  am   Main', true],
    ['Münster', 'Munster', false],                         // another town: an umlaut is not its bare letter
    ['Köln', 'Kiel', false],
    ['Hamburg', null, false],
    [null, 'Hamburg', false],
  ];
  for (const [stored, checked, same] of cases) {
    const name = unique('TSV Ortsprobe');
    const id = await call(owner, 'create_company', { p_workspace_id: T.nord, p_name: name, ...(stored ? { p_city: stored } : {}) });
    const rows = await call(owner, 'check_company_duplicates', { p_workspace_id: T.nord, p_name: name, ...(checked ? { p_city: checked } : {}) });
    const mine = rows.filter((r) => r.candidate_company_id === id).map((r) => [r.match_type, r.confidence]);
    // Without the place the same name is still offered, as a similar one.
    assert.deepEqual(mine, [same ? ['NAME_CITY_EXACT', 0.95] : ['NAME_SIMILAR', 0.9]], `${stored} / ${checked}`);
  }
});

test('the lookup of name and folded place is an index read', () => {
  const plan = adminSql(`
SET enable_seqscan = off;
EXPLAIN (COSTS OFF) SELECT id FROM public.companies c
 WHERE c.workspace_id = '${T.nord}' AND c.deleted_at IS NULL
   AND crm.name_key(c.name) = 'tsv ortsprobe' AND crm.place_key(c.city) = crm.place_key('München');`);
  assert.match(plan, /companies_name_place_key_idx/, plan);
});
