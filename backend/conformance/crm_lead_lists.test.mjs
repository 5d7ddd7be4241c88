// The CRM's lead lists of one person and of the board, as the page sends them, against the demo
// data of Vertrieb Nord: my_leads holds the caller's leads only, and each board column every lead of
// its stage. Expected rows come from the database directly.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import {
  ids, as, allPages, consistently, PAGE_SIZE, LEAD_LIST, MY_LEADS, NORD, idsOf, column, contains, byScore,
} from './crm_support.mjs';

test('my_leads holds exactly the caller\'s live leads, by score, with the filters the page applies', async () => {
  await Promise.all(['anna', 'ben', 'lena'].map(async (who) => {
    const client = await as(who);
    await consistently(async () => {
      const expected = column(`SELECT id FROM leads WHERE workspace_id = ${NORD} AND deleted_at IS NULL
                               AND assigned_to = '${ids[who]}' ORDER BY score DESC NULLS LAST, id`);
      if (who === 'anna') {
        const rows = await allPages((o) => client.from('my_leads').select(MY_LEADS, o).eq('workspace_id', ids.nord)
          .is('deleted_at', null).order('score', byScore));
        assert.ok(rows.length > PAGE_SIZE && rows.every((r) => r.assigned_to === ids.anna));
        assert.deepEqual(idsOf(rows), expected);
      } else {
        const { data, count } = await client.from('my_leads').select(MY_LEADS, { count: 'exact' }).eq('workspace_id', ids.nord)
          .is('deleted_at', null).order('score', byScore).range(0, PAGE_SIZE - 1);
        assert.deepEqual([count, idsOf(data)], [expected.length, expected.slice(0, PAGE_SIZE)], who);
      }
    });
  }));
  const anna = await as('anna');
  const filtered = await anna.from('my_leads').select(MY_LEADS).eq('workspace_id', ids.nord).is('deleted_at', null)
    .eq('pipeline_stage_id', ids.stage(7)).eq('status', 'ACTIVE').ilike('company_name', contains('hansa'))
    .order('score', byScore).range(0, PAGE_SIZE - 1);
  assert.deepEqual(filtered.data.map((r) => [r.id, r.company_name, r.company_city, r.stage_name, r.stage_key]),
    [[ids.hansaLead, 'Hansa Sportpark GmbH', 'Hamburg', 'Negotiation', 'negotiation']]);
  for (const who of ['emil', 'frieda', 'clara']) {
    const { data, error } = await (await as(who)).from('my_leads').select(MY_LEADS).eq('workspace_id', ids.nord);
    assert.deepEqual([error, data], [null, []], who);
  }
  const frieda = await (await as('frieda')).from('my_leads').select('id, assigned_to');
  assert.ok(frieda.data.length > 0 && frieda.data.every((r) => r.assigned_to === ids.frieda));
});

test('board columns hold every lead of their stage whatever its status; their counts are the overview\'s', async () => {
  const anna = await as('anna');
  await consistently(async () => {
    const overview = await anna.from('pipeline_overview').select('*').eq('pipeline_id', ids.nordPipeline)
      .order('position', { ascending: true });
    assert.deepEqual(overview.data.map((r) => r.position), [1, 2, 3, 4, 5, 6, 7, 8, 9]);
    await Promise.all(overview.data.map(async (row) => {
      const column_ = (o) => anna.from('leads').select(LEAD_LIST, o).eq('workspace_id', ids.nord)
        .eq('pipeline_stage_id', row.stage_id).is('deleted_at', null).order('score', byScore);
      const expected = column(`SELECT id FROM leads WHERE pipeline_stage_id = '${row.stage_id}' AND deleted_at IS NULL
                               ORDER BY score DESC NULLS LAST, id`);
      if ([4, 8, 9].includes(row.position)) {
        assert.deepEqual(idsOf(await allPages(column_)), expected, row.stage_name);
      } else {
        const { data, count } = await column_({ count: 'exact' }).range(0, PAGE_SIZE - 1);
        assert.deepEqual([count, idsOf(data)], [expected.length, expected.slice(0, PAGE_SIZE)], row.stage_name);
      }
      assert.equal(row.lead_count, expected.length, row.stage_name);
    }));
    const statuses = (stage) => column(`SELECT DISTINCT status FROM leads WHERE pipeline_stage_id = '${ids.stage(stage)}' ORDER BY 1`);
    assert.deepEqual(statuses(8), ['WON']);
    assert.deepEqual(statuses(9), ['LOST']);
    assert.deepEqual(statuses(4), ['ACTIVE', 'DO_NOT_CONTACT', 'ON_HOLD']);
  });
});

