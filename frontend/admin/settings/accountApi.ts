// The deletion of the signed-in user's own account.
import { backendClient } from "../../data/client";
import { translateCrmError } from "../../crm";

/** Deletes the signed-in user's account; the settings sign out afterwards. Refusals read with the CRM's texts. */
export async function deleteMyAccount(): Promise<unknown> {
  const { data, error } = await backendClient.rpc("delete_my_account", {});
  if (error) throw new Error(translateCrmError(error), { cause: error });
  return data;
}
