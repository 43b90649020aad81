object a: TForm
object a: TForm
object a: TForm
object a: TForm
object a: TForm
object a: TForm
object a: TForm
object a: TForm
object a: TForm
object a: TForm
object a: TForm
object a: TForm
object a: TForm
object a: TForm
object a: TForm
object a: TForm
object a: TForm
object a: TForm
object a: TForm
object a: TForm
object a: TForm
object a: TForm
object a: TForm
object a: TForm
object a: TForm
object a: TForm
object a: TForm
object a: TForm
object a: TForm
object a: TForm
object a: TForm
object a: TForm
object a: TForm
object a: TForm
object a: TForm
object a: TForm
object a: TForm
object a: TForm
object a: TForm
object a: TForm
object a: TForm
object a: TForm
object a: TForm
object a: TForm
object a: TForm
object a: TForm
object a: TForm
object a: TForm
object a: TForm
object a: TForm
object a: TForm
object a: TForm
object a: TForm
object a: TForm
object a: TForm
object a: TForm
object a: TForm
object a: TForm
object a: TForm
object a: TForm
object a: TForm
object a: TForm
object a: TForm
object a: TForm
object a: TForm
object a: TForm
object a: TForm
object a: TForm
object a: TForm
object a: TForm
object a: TForm
object a: TForm
object a: TForm
object a: TForm
object a: TForm
object a: TForm
object a: TForm
object a: TForm
object a: TForm
object a: TForm
object a: TForm
object a: TForm
object a: TForm
object a: TForm
object a: TForm
object a: TForm
object a: TForm
object a: TForm
object a: TForm
object a: TForm
object a: TForm
object a: TForm
object a: TForm
object a: TForm
object a: TForm
object a: TForm
object a: TForm
object a: TForm
object a: TForm
object a: TForm
object a: TForm
object a: TForm
object a: TForm
object a: TForm
object a: TForm
object a: TForm
object a: TForm
object a: TForm
object a: TForm
object a: TForm
object a: TForm
object a: TForm
object a: TForm
object a: TForm
object a: TForm
object a: TForm
object a: TForm
object a: TForm
object a: TForm
object a: TForm
end
end
end
end
end
end
end
end
end
end
end
end
end
end
end
end
end
end
end
end
end
end
end
end
end
end
end
end
end
end
end
end
end
end
end
end
end
end
end
end
end
end
end
end
end
end
end
end
end
end
end
end
end
end
end
end
end
end
end
end
end
end
end
end
end
end
end
end
end
end
end
end
end
end
end
end
end
end
end
end
end
end
end
end
end
end
end
end
end
end
end
end
end
end
end
end
end
end
end
end
end
end
end
end
end
end
end
end
end
end
end
end
end
end
end
end
end
end
end
end
