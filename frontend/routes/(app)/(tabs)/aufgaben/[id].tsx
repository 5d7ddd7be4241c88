import { TaskDetailScreen } from "../../../../planning/tasks/TaskDetailScreen";
import { useRouteParams } from "../../../../ui/app/routing";

export default function AufgabenIdRoute() {
  const { id } = useRouteParams();
  return <TaskDetailScreen taskId={id} />;
}
