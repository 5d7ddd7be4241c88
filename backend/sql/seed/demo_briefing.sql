-- Demo daily briefing: Vertrieb Nord has it (no row needed), Vertrieb Süd has it switched off.
INSERT INTO briefing.workspace_settings (workspace_id, enabled)
VALUES ('20000000-0000-4000-8000-000000000002', false);
