// Puts "Termin" into the create menu.
import { createFlows } from "../../ui/app/create/createEntries";
import { CreateEventFlow } from "./CreateEventFlow";

createFlows.event = CreateEventFlow;
