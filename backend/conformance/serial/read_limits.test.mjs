// The read-only member asks for answers of hundreds of megabytes (embeds of embeds, every column of
// the largest tables with many embeds, a huge limit). Each is refused within a second; eight at once
// are refused as well, and meanwhile a signed-in read from another client answers within a second.
// Runs alone: its bounds are about time.
import { test, before } from 'node:test';
import assert from 'node:assert/strict';
import { signedIn, authHeaders, rawFrom } from '../helpers.mjs';

const HUGE_READS = [
  'lead_activities?select=*,leads(*,lead_activities(*))',
  'leads?select=*,companies(*,leads(*,companies(*,leads(*,lead_activities(*)))))',
  'lead_activities?select=*,leads(*,companies(*),pipeline_stages(*),lead_activities(*))',
  'lead_activities?select=*,leads(*,companies(*))&limit=1000000000',
];

let viewer;
let other;
before(async () => {
  viewer = (await signedIn('greta@demo.rivo')).session.access_token;
  other = (await signedIn('anna@demo.rivo')).session.access_token;
});

async function timed(path, token, from = '127.0.0.1') {
  const started = performance.now();
  const res = await rawFrom(from, 'GET', `/rest/v1/${path}`, authHeaders(token));
  return { ...res, ms: performance.now() - started };
}

function assertRefusedQuickly(answer, path) {
  assert.equal(answer.status, 413, `${path}: ${answer.body.slice(0, 200)}`);
  assert.equal(JSON.parse(answer.body).code, 'response_too_large', path);
  assert.ok(answer.ms < 1000, `${path} took ${Math.round(answer.ms)} ms`);
}

test('huge reads of the read-only member are refused within a second; eight at once leave another client answered within a second', async () => {
  for (const path of HUGE_READS) assertRefusedQuickly(await timed(path, viewer), path);

  const flood = [...HUGE_READS, ...HUGE_READS].map((path) => timed(path, viewer).then((a) => ({ ...a, path })));
  // Another client, signed in, reads a page of the lead list while the flood runs.
  await new Promise((resolve) => setTimeout(resolve, 50));
  const served = await timed(
    `leads?select=id,score,companies(name,city)&order=score.desc.nullslast,id&limit=25`, other, '127.0.0.2');
  assert.equal(served.status, 200);
  assert.equal(JSON.parse(served.body).length, 25);
  const answers = await Promise.all(flood);
  const times = answers.map((a) => Math.round(a.ms)).join(', ');
  assert.ok(served.ms < 1000, `the other client's read took ${Math.round(served.ms)} ms (the flood's: ${times} ms)`);
  for (const answer of answers) {
    assert.equal(answer.status, 413, answer.path);
    assert.ok(answer.ms < 2000, `${answer.path} took ${Math.round(answer.ms)} ms in the flood`);
  }
});
