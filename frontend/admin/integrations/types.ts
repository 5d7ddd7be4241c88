/** One connection of the organization to an outside account. */
export interface IntegrationConnection {
  id: string;
  organization_id: string;
  provider: string;
  integration_type: string | null;
  status: string;
  external_email: string | null;
  last_error_code: string | null;
  connected_at: string;
  deleted_at: string | null;
}
