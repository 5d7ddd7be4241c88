-- A read-only role: a colleague who may look at the calendar, tasks, CRM and team but change nothing.
-- It ranks below every role that may write.
INSERT INTO public.roles (key, label, rank) VALUES ('viewer', 'Lesezugriff', 5);

INSERT INTO public.role_permissions (role_key, permission_key)
SELECT 'viewer', key FROM public.permissions
 WHERE key IN ('calendar.read', 'tasks.read', 'crm.read', 'team.read');

CALL rivo_meta.finalize();
