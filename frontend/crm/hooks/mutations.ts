// CRM writes as mutations. After a successful write each marks stale exactly the keys its data
// depends on; nothing is written into the cache, except the optimistic stage move.
import { useMutation, useQueryClient, type QueryClient } from "@tanstack/react-query";
import { checkCompanyDuplicates, checkContactDuplicates, createCompany, createContact } from "../data/companies";
import {
  addLeadNote,
  assignLead,
  createLead,
  deleteCompany,
  deleteContact,
  moveLeadStage,
  setLeadNextAction,
  setLeadScore,
  setLeadStatus,
  setLeadValue,
  softDeleteLead,
  updateCompany,
  updateContact,
} from "../data/writes";
import { crmKeys } from "../keys";
import { beginStageMove } from "./stageMoveEchoes";
import type {
  CompanyDuplicateQuery,
  ContactDuplicateQuery,
  CreateCompanyParams,
  CreateContactParams,
  CreateLeadParams,
  Lead,
  MoveLeadStageInput,
  Pipeline,
  UpdateCompanyInput,
  UpdateContactInput,
} from "../types";

/** The lead refresh: the workspace's lead lists and figures, every pipeline overview, and the lead. */
export function refreshLeads(client: QueryClient, workspaceId: string, leadId?: string): Promise<unknown> {
  const keys: (readonly unknown[])[] = [crmKeys.leads(workspaceId), crmKeys.pipelineOverviews];
  if (leadId) keys.push(crmKeys.lead(leadId));
  return Promise.all(keys.map((queryKey) => client.invalidateQueries({ queryKey })));
}

const refreshAll = (client: QueryClient) => client.invalidateQueries({ queryKey: crmKeys.all });

export function useCreateCompany(workspaceId: string) {
  const client = useQueryClient();
  return useMutation({
    mutationFn: (params: CreateCompanyParams) => createCompany(params),
    onSuccess: () => void client.invalidateQueries({ queryKey: crmKeys.companies(workspaceId) }),
  });
}

export const useCheckCompanyDuplicates = () => useMutation({ mutationFn: (query: CompanyDuplicateQuery) => checkCompanyDuplicates(query) });

export function useCreateContact(workspaceId: string) {
  const client = useQueryClient();
  return useMutation({
    mutationFn: (params: CreateContactParams) => createContact(params),
    onSuccess: () => void client.invalidateQueries({ queryKey: crmKeys.contacts(workspaceId) }),
  });
}

export const useCheckContactDuplicates = () => useMutation({ mutationFn: (query: ContactDuplicateQuery) => checkContactDuplicates(query) });

export function useCreateLead(workspaceId: string) {
  const client = useQueryClient();
  return useMutation({
    mutationFn: (params: CreateLeadParams) => createLead(params),
    onSuccess: () => void refreshLeads(client, workspaceId),
  });
}

function useLeadWrite<V>(workspaceId: string, leadId: string, write: (variables: V) => Promise<void>) {
  const client = useQueryClient();
  return useMutation({ mutationFn: write, onSuccess: () => void refreshLeads(client, workspaceId, leadId) });
}

export const useAssignLead = (workspaceId: string, leadId: string) =>
  useLeadWrite(workspaceId, leadId, (userId: string) => assignLead(leadId, userId));

export const useSetLeadScore = (workspaceId: string, leadId: string) =>
  useLeadWrite(workspaceId, leadId, ({ score, reason }: { score: number; reason: string }) => setLeadScore({ leadId, score, reason }));

export const useSetLeadNextAction = (workspaceId: string, leadId: string) =>
  useLeadWrite(workspaceId, leadId, ({ nextAction, nextActionAt }: { nextAction: string; nextActionAt: string | null }) =>
    setLeadNextAction({ leadId, nextAction, nextActionAt }),
  );

export const useSoftDeleteLead = (workspaceId: string, leadId: string) =>
  useLeadWrite(workspaceId, leadId, (_: void) => softDeleteLead(leadId));

/**
 * A stage move shows at once on the cached lead; a failure puts the lead back as it was. Either
 * way the lead and the lists are read again afterwards, the lists only once: the move's own
 * change event does not read them again (`stageMoveEchoes`).
 */
export function useMoveLeadStage(workspaceId: string, leadId: string) {
  const client = useQueryClient();
  return useMutation({
    mutationFn: ({ stageId }: MoveLeadStageInput) => moveLeadStage(leadId, stageId),
    onMutate: async ({ stageId, stageName }: MoveLeadStageInput) => {
      const echo = beginStageMove(workspaceId, leadId, stageId);
      // An answer of a read still under way must not overwrite the moved stage.
      await client.cancelQueries({ queryKey: crmKeys.lead(leadId) });
      const before = client.getQueryData<Lead>(crmKeys.lead(leadId));
      if (before) {
        client.setQueryData<Lead>(crmKeys.lead(leadId), {
          ...before,
          pipeline_stage_id: stageId,
          pipeline_stages: before.pipeline_stages
            ? { ...before.pipeline_stages, name: stageName }
            : stageRefFromPipeline(client, workspaceId, stageId, stageName),
        });
      }
      return { before, echo };
    },
    onError: (_error, _variables, context) => {
      if (context?.before) client.setQueryData(crmKeys.lead(leadId), context.before);
    },
    onSettled: (_data, error, _variables, context) => {
      const listsNeeded = context?.echo.settle(!error) ?? true;
      void (listsNeeded ? refreshLeads(client, workspaceId, leadId) : client.invalidateQueries({ queryKey: crmKeys.lead(leadId) }));
    },
  });
}

/**
 * The stage of a lead that had none, so "Stufe" shows the new name at once: key and flags from the
 * cached default pipeline where it holds the stage, else blank until the refetch brings them.
 */
function stageRefFromPipeline(client: QueryClient, workspaceId: string, stageId: string, stageName: string): NonNullable<Lead["pipeline_stages"]> {
  const stage = client.getQueryData<Pipeline | null>(crmKeys.defaultPipeline(workspaceId))?.pipeline_stages.find((s) => s.id === stageId);
  return { name: stageName, stage_key: stage?.stage_key ?? "", is_won: stage?.is_won ?? false, is_lost: stage?.is_lost ?? false };
}

/** Adding a note refreshes the lead's timeline only. */
export function useAddLeadNote(leadId: string) {
  const client = useQueryClient();
  return useMutation({
    mutationFn: ({ note, title }: { note: string; title?: string }) => addLeadNote({ leadId, note, title }),
    onSuccess: () => void client.invalidateQueries({ queryKey: crmKeys.leadActivities(leadId) }),
  });
}

function useCrmEdit<V>(write: (variables: V) => Promise<unknown>) {
  const client = useQueryClient();
  return useMutation({ mutationFn: write, onSuccess: () => void refreshAll(client) });
}

export const useUpdateCompany = () => useCrmEdit((input: UpdateCompanyInput) => updateCompany(input));
export const useDeleteCompany = () => useCrmEdit((companyId: string) => deleteCompany(companyId));
export const useUpdateContact = () => useCrmEdit((input: UpdateContactInput) => updateContact(input));
export const useDeleteContact = () => useCrmEdit((contactId: string) => deleteContact(contactId));
export const useSetLeadValue = (leadId: string) => useCrmEdit((value: number | null) => setLeadValue(leadId, value));
export const useSetLeadStatus = (leadId: string) =>
  useCrmEdit(({ status, reason }: { status: string; reason?: string | null }) => setLeadStatus(leadId, status, reason));
