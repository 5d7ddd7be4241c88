// The CRM's reads of one row, of the pipeline and of the dashboard's and home screen's figures, as
// the page sends them, against the demo data of Vertrieb Nord (the lists are crm_reads.test.mjs).
// Expected rows and counts come from the database directly.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import {
  ids, as, allPages, adminRows, consistently, PAGE_SIZE, LEAD_DETAIL, DOCUMENT_LIST, NORD, idsOf,
  column, contains, liveLeads, byScore,
} from './crm_support.mjs';

test('the default pipeline comes with its stages; the overview sums leave deleted leads out', async () => {
  const anna = await as('anna');
  const read = (workspace) => anna.from('pipelines').select('*, pipeline_stages(*)').eq('workspace_id', workspace)
    .eq('is_default', true).eq('is_active', true).maybeSingle();
  const nord = await read(ids.nord);
  assert.equal(nord.data.id, ids.nordPipeline);
  assert.deepEqual(nord.data.pipeline_stages.sort((a, b) => a.position - b.position).map((s) => [s.name, s.stage_key, s.is_won, s.is_lost]), [
    ['New', 'new', false, false], ['Researched', 'researched', false, false],
    ['Ready for contact', 'ready for contact', false, false], ['Contacted', 'contacted', false, false],
    ['Meeting scheduled', 'meeting scheduled', false, false], ['Proposal sent', 'proposal sent', false, false],
    ['Negotiation', 'negotiation', false, false], ['Won', 'won', true, false], ['Lost', 'lost', false, true]]);
  const sued = await read(ids.sued);
  assert.deepEqual([sued.error, sued.data], [null, null], 'Vertrieb Süd has no pipeline');
  await consistently(async () => {
    const overview = await anna.from('pipeline_overview').select('*').eq('pipeline_id', ids.nordPipeline).order('position');
    const expected = adminRows(`SELECT s.id, count(l.id), coalesce(sum(l.potential_value), 0)::float8 FROM pipeline_stages s
      LEFT JOIN leads l ON l.pipeline_stage_id = s.id AND l.deleted_at IS NULL
      WHERE s.pipeline_id = '${ids.nordPipeline}' GROUP BY s.id, s.position ORDER BY s.position`);
    assert.deepEqual(overview.data.map((r) => [r.stage_id, String(r.lead_count), String(r.potential_value_sum)]), expected);
    const withDeleted = Number(column(`SELECT count(*) FROM leads WHERE pipeline_id = '${ids.nordPipeline}'`)[0]);
    assert.ok(overview.data.reduce((n, r) => n + r.lead_count, 0) < withDeleted, 'some demo leads are deleted and not counted');
  });
});

test('dashboard and home figures: hottest leads, follow-ups with their exact count, counts, sources', async () => {
  const anna = await as('anna');
  const now = new Date().toISOString();
  const monday = new Date();
  monday.setHours(0, 0, 0, 0);
  monday.setDate(monday.getDate() - ((monday.getDay() + 6) % 7));
  const weekStart = monday.toISOString();
  const followUps = `next_action_at.is.null,next_action_at.lt.${now}`;
  await consistently(async () => {
    const hottest = await liveLeads(anna).eq('status', 'ACTIVE').not('score', 'is', null).order('score', byScore).limit(5);
    assert.deepEqual(idsOf(hottest.data), column(`SELECT id FROM leads WHERE workspace_id = ${NORD} AND deleted_at IS NULL
      AND status = 'ACTIVE' AND score IS NOT NULL ORDER BY score DESC, id LIMIT 5`));
    const alerts = await liveLeads(anna).eq('status', 'ACTIVE').or(followUps)
      .order('next_action_at', { ascending: true, nullsFirst: true }).limit(50);
    const alertSql = `FROM leads WHERE workspace_id = ${NORD} AND deleted_at IS NULL AND status = 'ACTIVE'
      AND (next_action_at IS NULL OR next_action_at < '${now}')`;
    assert.deepEqual(idsOf(alerts.data), column(`SELECT id ${alertSql} ORDER BY next_action_at ASC NULLS FIRST, id LIMIT 50`));
    const alertCount = await anna.from('leads').select('id', { count: 'exact', head: true }).eq('workspace_id', ids.nord)
      .is('deleted_at', null).eq('status', 'ACTIVE').or(followUps);
    assert.equal(alertCount.count, Number(column(`SELECT count(*) ${alertSql}`)[0]));
    assert.ok(alertCount.count > 50, 'more follow-ups are due than the first 50 rows show');
    const count = await anna.from('leads').select('id', { count: 'exact', head: true }).eq('workspace_id', ids.nord).is('deleted_at', null);
    assert.equal(count.count, Number(column(`SELECT count(*) FROM leads WHERE workspace_id = ${NORD} AND deleted_at IS NULL`)[0]));
    const fresh = await anna.from('leads').select('id', { count: 'exact', head: true }).eq('workspace_id', ids.nord)
      .is('deleted_at', null).gte('created_at', weekStart);
    assert.equal(fresh.count, Number(column(`SELECT count(*) FROM leads WHERE workspace_id = ${NORD} AND deleted_at IS NULL
                                             AND created_at >= '${weekStart}'`)[0]));
    const sources = await anna.from('lead_source_counts').select('source_type, lead_count').eq('workspace_id', ids.nord)
      .order('lead_count', { ascending: false }).order('source_type', { ascending: true, nullsFirst: false });
    assert.deepEqual(sources.data.map((r) => [r.source_type ?? '', String(r.lead_count)]),
      adminRows(`SELECT coalesce(source_type, ''), count(*) FROM leads WHERE workspace_id = ${NORD} AND deleted_at IS NULL
                 GROUP BY source_type ORDER BY count(*) DESC, source_type NULLS LAST`));
    assert.ok(sources.data.some((r) => r.source_type === null), 'leads without a source form a group of their own');
    assert.equal(sources.data.reduce((n, r) => n + r.lead_count, 0), count.count);
  });
});

test('the lead pickers: by score, the company a plain embed unsearched and an inner join searched, at most 20 or 1,000', async () => {
  const anna = await as('anna');
  await consistently(async () => {
    const picker = (search, limit = 20) => {
      let q = anna.from('leads').select(`id, score, company_id, ${search ? 'companies!inner(name)' : 'companies(name)'}`)
        .eq('workspace_id', ids.nord).is('deleted_at', null);
      if (search) q = q.ilike('companies.name', contains(search));
      return q.order('score', byScore).limit(limit);
    };
    const all = await picker();
    assert.deepEqual(idsOf(all.data), column(`SELECT id FROM leads WHERE workspace_id = ${NORD} AND deleted_at IS NULL
      ORDER BY score DESC NULLS LAST, id LIMIT 20`));
    // Unsearched, the leads without a company are offered too, with companies null.
    const everyLead = await picker(undefined, 1000);
    const withoutCompany = column(`SELECT id FROM leads WHERE workspace_id = ${NORD} AND deleted_at IS NULL AND company_id IS NULL
      ORDER BY id`);
    assert.ok(withoutCompany.length > 0, 'the demo has leads without a company');
    assert.deepEqual(everyLead.data.filter((r) => r.companies === null).map((r) => r.id).sort(), withoutCompany);
    assert.ok(everyLead.data.filter((r) => r.company_id !== null).every((r) => typeof r.companies.name === 'string'));
    const hamburg = await picker('Hamburg');
    assert.equal(hamburg.data.length, 20);
    assert.ok(hamburg.data.every((r) => r.companies.name.includes('Hamburg')));
    const capture = await anna.from('leads').select('id, company_id, companies!inner(name)').eq('workspace_id', ids.nord)
      .is('deleted_at', null).limit(1000);
    assert.equal(capture.data.length, Number(column(`SELECT count(*) FROM leads l JOIN companies c ON c.id = l.company_id
      WHERE l.workspace_id = ${NORD} AND l.deleted_at IS NULL`)[0]));
  });
});

test('a lead opens by id with company, primary contact, stage and pipeline; a deleted one too', async () => {
  const anna = await as('anna');
  const { data, error } = await anna.from('leads').select(LEAD_DETAIL).eq('id', ids.hansaLead).single();
  assert.equal(error, null);
  assert.equal(data.companies.name, 'Hansa Sportpark GmbH');
  assert.equal(data.contacts.full_name, 'Torben Hansen');
  assert.deepEqual(data.pipeline_stages, { name: 'Negotiation', stage_key: 'negotiation', is_won: false, is_lost: false });
  assert.deepEqual(data.pipelines, { id: ids.nordPipeline, name: 'Vertriebspipeline' });
  for (const key of ['score_reason', 'potential_value', 'next_action', 'next_action_at', 'source_type', 'primary_contact_id']) {
    assert.ok(key in data, key);
  }
  assert.equal(data.potential_value, 12500);
  const deleted = column(`SELECT id FROM leads WHERE workspace_id = ${NORD} AND deleted_at IS NOT NULL ORDER BY id LIMIT 1`)[0];
  const opened = await anna.from('leads').select(LEAD_DETAIL).eq('id', deleted).single();
  assert.ok(opened.data.deleted_at);
  const missing = await anna.from('leads').select(LEAD_DETAIL).eq('id', ids.foreignLead).single();
  assert.equal(missing.error.code, 'PGRST116');
});

test('a timeline pages newest first; a lead\'s documents come newest first with and without a size', async () => {
  const anna = await as('anna');
  const rows = await allPages((o) => anna.from('lead_activities').select('*', o).eq('lead_id', ids.hansaLead)
    .order('occurred_at', { ascending: false }));
  assert.ok(rows.length > PAGE_SIZE, 'the demo lead has more than one page of history');
  assert.deepEqual(idsOf(rows), column(`SELECT id FROM lead_activities WHERE lead_id = '${ids.hansaLead}' ORDER BY occurred_at DESC, id`));
  assert.deepEqual(Object.keys(rows[0]).filter((k) => ['id', 'lead_id', 'activity_type', 'title', 'description', 'occurred_at'].includes(k)).length, 6);
  const documents = await anna.from('documents').select(DOCUMENT_LIST).eq('lead_id', ids.hansaLead).order('created_at', { ascending: false });
  assert.deepEqual(documents.data.filter((d) => d.id.startsWith('52000000')).map((d) => [d.file_name, d.mime_type, d.size_bytes]), [
    ['Gesprächsnotiz Hallenbegehung.txt', 'text/plain', null],
    ['Angebot Bandenwerbung Hansa Sportpark.pdf', 'application/pdf', 684]]);
  const signed = await anna.storage.from('capture-uploads').createSignedUrl(documents.data.at(-1).storage_path, 600);
  const file = await fetch(signed.data.signedUrl);
  assert.equal(file.status, 200);
  assert.ok((await file.text()).startsWith('%PDF-1.4'), 'the demo document\'s file is stored');
});
