// Puts "Aufgabe" into the create menu.
import { createFlows } from "../../ui/app/create/createEntries";
import { CreateTaskFlow } from "./CreateTaskFlow";

createFlows.task = CreateTaskFlow;
