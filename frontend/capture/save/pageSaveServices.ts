// The writes of saving on the page: the task, calendar and CRM data functions and this device's
// local inbox for the signed-in user.
import { cancelEvent, createEvent } from "../../planning/calendar";
import { createTask, softDeleteTask } from "../../planning/tasks";
import { addLeadNote, createCompany, createContact, createLead, registerDocument, softDeleteDocument, softDeleteLead } from "../../crm";
import { appendLocalInboxItems, removeLocalInboxItem } from "./localInbox";
import type { SaveServices } from "./saveEntries";

export function pageSaveServices(userId: string): SaveServices {
  return {
    createTask,
    softDeleteTask,
    createEvent,
    cancelEvent,
    createCompany,
    createContact,
    createLead,
    softDeleteLead,
    addLeadNote,
    registerDocument,
    softDeleteDocument,
    appendLocalInboxItems: (items) => appendLocalInboxItems(items),
    removeLocalInboxItem: (id) => removeLocalInboxItem(id, userId),
  };
}
