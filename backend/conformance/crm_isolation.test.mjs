// Every CRM function aimed at another organization's or workspace's rows is refused and changes
// nothing: frieda at Vertrieb Nord, ben (only in Nord) at Vertrieb Süd, emil (no crm.read) at Nord.
// The daily briefing, which counts the CRM's leads, is refused to the two who are no members.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { adminSql } from './admin.mjs';
import { ids, as, failure } from './crm_support.mjs';

const nordNote = () => adminSql(`SELECT id FROM lead_activities WHERE lead_id = '${ids.hansaLead}' AND activity_type = 'NOTE' LIMIT 1`).trim();
const nordDocument = '52000000-0000-4000-8000-000000000001';
const suedCompany = '40000000-0000-4000-8000-000000000021';

// Each function once, with the rows of `target`: a workspace, a company, a contact, a lead, a stage,
// a note and a document of it.
function calls(target) {
  return [
    ['create_company', { p_workspace_id: target.workspace, p_name: 'Fremd' }],
    ['check_company_duplicates', { p_workspace_id: target.workspace, p_name: 'Hansa' }],
    ['update_company', { p_company_id: target.company, p_name: 'Übernommen' }],
    ['soft_delete_company', { p_company_id: target.company }],
    ['create_contact', { p_workspace_id: target.workspace, p_full_name: 'Fremd' }],
    ['check_contact_duplicates', { p_workspace_id: target.workspace, p_business_email: 'jana.jensen@kieler-eisbaeren.de' }],
    ['update_contact', { p_contact_id: target.contact, p_first_name: 'Übernommen' }],
    ['soft_delete_contact', { p_contact_id: target.contact }],
    ['create_default_sales_pipeline', { p_workspace_id: target.workspace }],
    ['create_lead', { p_workspace_id: target.workspace, p_company_id: target.company }],
    ['assign_lead', { p_lead_id: target.lead, p_user_id: target.self }],
    ['move_lead_stage', { p_lead_id: target.lead, p_pipeline_stage_id: target.stage }],
    ['set_lead_score', { p_lead_id: target.lead, p_score: 1, p_reason: 'x' }],
    ['set_lead_next_action', { p_lead_id: target.lead, p_next_action: 'x' }],
    ['set_lead_value', { p_lead_id: target.lead, p_potential_value: 1 }],
    ['set_lead_status', { p_lead_id: target.lead, p_status: 'LOST' }],
    ['add_lead_note', { p_lead_id: target.lead, p_note: 'x' }],
    ['update_lead_note', { p_activity_id: target.note, p_body: 'x' }],
    ['delete_lead_note', { p_activity_id: target.note }],
    ['soft_delete_lead', { p_lead_id: target.lead }],
    ['register_document', { p_workspace_id: target.workspace, p_storage_path: `${target.workspace}/${target.self}/x`,
      p_file_name: 'x', p_mime_type: 'text/plain' }],
    ['soft_delete_document', { p_document_id: target.document }],
    ['get_daily_briefing', { p_workspace_id: target.briefing }],
  ];
}

const fingerprint = () => adminSql(`SELECT md5(string_agg(t::text, ',' ORDER BY t::text)) FROM (
  SELECT c::text FROM companies c UNION ALL SELECT c::text FROM contacts c UNION ALL SELECT l::text FROM leads l
  UNION ALL SELECT a::text FROM lead_activities a WHERE a.lead_id = '${ids.hansaLead}'
  UNION ALL SELECT d::text FROM documents d UNION ALL SELECT p::text FROM pipelines p) x(t)
  WHERE t LIKE '%${ids.hansaLead}%' OR t LIKE '%${ids.jana}%' OR t LIKE '%${suedCompany}%' OR t LIKE '%${ids.suedContact}%'
     OR t LIKE '%${nordDocument}%' OR t LIKE '%${ids.sued}%'`);

test('no CRM function reaches into another organization or workspace', async () => {
  const nord = { workspace: ids.nord, company: ids.eisbaeren, contact: ids.jana, lead: ids.hansaLead, stage: ids.stage(2),
    note: nordNote(), document: nordDocument };
  const sued = { workspace: ids.sued, company: suedCompany, contact: ids.suedContact, lead: ids.hansaLead, stage: ids.stage(2),
    note: nordNote(), document: nordDocument };
  const cases = [
    ['frieda', { ...nord, self: ids.frieda, briefing: ids.nord }],
    // emil is a member of Nord: his briefing leaves the CRM out (briefing.test.mjs).
    ['emil', { ...nord, self: ids.emil, briefing: undefined }],
    ['ben', { ...sued, self: ids.ben, lead: undefined, note: undefined, document: undefined, briefing: ids.sued }],
  ];
  const before = fingerprint();
  for (const [who, target] of cases) {
    const client = await as(who);
    for (const [fn, params] of calls(target)) {
      if (Object.values(params).includes(undefined)) continue;  // ben may work on Nord's leads
      const code = await failure(client, fn, params);
      assert.match(code, /^(permission_denied|PERMISSION_DENIED|organization_workspace_mismatch|[a-z_]+_not_found)$/, `${who} ${fn}: ${code}`);
    }
  }
  assert.equal(fingerprint(), before, 'nothing changed');
});

// The CRM tables of Vertrieb Nord, as one checksum.
const nordCrm = () => adminSql(`SELECT md5(string_agg(t::text, ',' ORDER BY t::text)) FROM (
  SELECT c::text, c.workspace_id FROM companies c UNION ALL SELECT c::text, c.workspace_id FROM contacts c
  UNION ALL SELECT l::text, l.workspace_id FROM leads l UNION ALL SELECT p::text, p.workspace_id FROM pipelines p
  UNION ALL SELECT s::text, s.workspace_id FROM pipeline_stages s UNION ALL SELECT a::text, a.workspace_id FROM lead_activities a
  UNION ALL SELECT d::text, d.workspace_id FROM documents d) x(t, w) WHERE w = '${ids.nord}'`);

test('no CRM table is written directly, not even by the owner of the workspace', async () => {
  const anna = await as('anna');
  const rows = {
    companies: { name: 'Direkt' },
    contacts: { full_name: 'Direkt' },
    leads: { company_id: ids.hansa },
    pipelines: { name: 'Direkt' },
    pipeline_stages: { pipeline_id: ids.nordPipeline, name: 'Direkt', position: 99 },
    lead_activities: { lead_id: ids.hansaLead, activity_type: 'NOTE', description: 'Direkt' },
    documents: { storage_path: `${ids.nord}/${ids.anna}/x`, file_name: 'x' },
  };
  const before = nordCrm();
  for (const [table, row] of Object.entries(rows)) {
    const writes = {
      insert: anna.from(table).insert({ workspace_id: ids.nord, ...row }),
      update: anna.from(table).update({ created_at: new Date().toISOString() }).eq('workspace_id', ids.nord),
      delete: anna.from(table).delete().eq('workspace_id', ids.nord),
    };
    for (const [kind, write] of Object.entries(writes)) {
      const { error } = await write;
      // Refused by the grants; a DELETE the gateway does not even offer (PGRST101).
      assert.ok(['42501', ...(kind === 'delete' ? ['PGRST101'] : [])].includes(error?.code), `${kind} on ${table}: ${JSON.stringify(error)}`);
    }
  }
  assert.equal(nordCrm(), before, 'nothing changed');
});
