// Cached event queries and the mutations that mark them stale. No mutation updates the cache itself,
// and none touches another domain's keys.
import { useMutation, useQuery, useQueryClient, type QueryClient } from "@tanstack/react-query";
import { cancelEvent, createEvent, fetchEvent, fetchEvents, updateEvent } from "./calendarApi";
import type { CreateEventParams, UpdateEventFields } from "./types";

/** The calendar's one key factory: every query and invalidation of events goes through it. */
export const calendarKeys = {
  all: ["calendar"] as const,
  workspace: (workspaceId: string) => ["calendar", workspaceId] as const,
  range: (workspaceId: string, rangeStart: string, rangeEnd: string) => ["calendar", workspaceId, rangeStart, rangeEnd] as const,
  detail: (eventId: string) => ["calendar", "detail", eventId] as const,
};

export function useEvents(workspaceId: string | null | undefined, rangeStart: string, rangeEnd: string) {
  return useQuery({
    queryKey: calendarKeys.range(workspaceId ?? "", rangeStart, rangeEnd),
    queryFn: () => fetchEvents({ workspaceId: workspaceId as string, rangeStart, rangeEnd }),
    enabled: Boolean(workspaceId),
  });
}

export function useEvent(eventId: string | null | undefined) {
  return useQuery({
    queryKey: calendarKeys.detail(eventId ?? ""),
    queryFn: () => fetchEvent(eventId as string),
    enabled: Boolean(eventId),
  });
}

function invalidateEvent(client: QueryClient, workspaceId: string, eventId: string) {
  return Promise.all([
    client.invalidateQueries({ queryKey: calendarKeys.workspace(workspaceId) }),
    client.invalidateQueries({ queryKey: calendarKeys.detail(eventId) }),
  ]);
}

export function useCreateEvent(workspaceId: string) {
  const client = useQueryClient();
  return useMutation({
    mutationFn: (params: CreateEventParams) => createEvent(params),
    onSuccess: () => void client.invalidateQueries({ queryKey: calendarKeys.workspace(workspaceId) }),
  });
}

export function useUpdateEvent(workspaceId: string, eventId: string) {
  const client = useQueryClient();
  return useMutation({
    mutationFn: (fields: UpdateEventFields) => updateEvent(eventId, fields),
    onSuccess: () => void invalidateEvent(client, workspaceId, eventId),
  });
}

export function useCancelEvent(workspaceId: string, eventId: string) {
  const client = useQueryClient();
  return useMutation({
    mutationFn: (deleteEvent: boolean = false) => cancelEvent(eventId, deleteEvent),
    onSuccess: () => void invalidateEvent(client, workspaceId, eventId),
  });
}
