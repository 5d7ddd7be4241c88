-- Contacts carry a job title; the command palette shows it when a contact has no company.
ALTER TABLE public.contacts ADD COLUMN IF NOT EXISTS job_title text;
