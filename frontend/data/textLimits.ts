// The longest texts the backend stores, per table and column (its limits on written values), for
// the form fields that write them: a field takes no more, so a save is never refused as too long
// and a pasted text is cut where the backend would refuse it. Lengths count UTF-16 units, as a
// field does; the backend counts characters, so a field's limit never lets more through.
export const TEXT_LIMITS = {
  "tasks.title": 500,
  "tasks.description": 50_000,
  "calendar_events.title": 500,
  "calendar_events.description": 50_000,
  "calendar_events.location": 500,
  "calendar_events.meeting_url": 2_048,
  "companies.name": 300,
  "companies.city": 200,
  "companies.website": 2_048,
  "companies.league": 200,
  "companies.company_type": 200,
  "contacts.full_name": 300,
  "contacts.first_name": 300,
  "contacts.last_name": 300,
  "contacts.job_title": 200,
  "contacts.business_email": 320,
  "contacts.business_phone": 100,
  "leads.status_reason": 2_000,
  "leads.score_reason": 2_000,
  "leads.next_action": 500,
  "lead_activities.title": 500,
  "lead_activities.description": 100_000,
  "invitations.email": 320,
  "invitations.full_name": 200,
} as const;

/** Further limits that functions check themselves: a mission's name, a sent mail's body. */
export const FUNCTION_TEXT_LIMITS = {
  missionName: 200,
  mailBody: 200_000,
} as const;
